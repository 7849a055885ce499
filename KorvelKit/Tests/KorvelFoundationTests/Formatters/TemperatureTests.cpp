#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "KorvelFoundation/Formatters/TemperatureFormatter.hpp"
#include "Platform/Core/Formatting/PlainFormattingBackend.hpp"

using namespace korvel;
using F = TemperatureUnitFormat;

TEST(TemperatureFormatter, RoundsInCelsiusThenConverts) {
    struct Case {
        double celsius;
        F format;
        const char* text;
        double value;
    } cases[] = {
        {21.5, F::celsius, "22°C", 22},     {21.5, F::kelvin, "295 K", 295},  {21.5, F::fahrenheit, "72°F", 72},
        {21.4, F::fahrenheit, "70°F", 70},  {21.6, F::fahrenheit, "72°F", 72}, {-0.5, F::celsius, "-1°C", -1},
        {21.5, F::system, "72°F", 72},  // the plain backend is en_US
        {-40, F::fahrenheit, "-40°F", -40},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TemperatureFormatter::string(c.celsius, c.format), c.text) << c.celsius;
        EXPECT_EQ(TemperatureFormatter::value(c.celsius, c.format), c.value) << c.celsius;
    }
    EXPECT_EQ(TemperatureFormatter::unitSymbol(F::celsius), "0°C");
    EXPECT_EQ(TemperatureFormatter::unitSymbol(F::kelvin), "273 K");
    EXPECT_EQ(TemperatureFormatter::unitSymbol(F::system), "32°F");
}

TEST(TemperatureUnitFormat, RawValuesAndStrictDecoding) {
    EXPECT_EQ(allCases<F>(), (std::array<F, 4>{F::system, F::celsius, F::fahrenheit, F::kelvin}));
    EXPECT_EQ(fromRawValue<F>("celsius"), F::celsius);
    EXPECT_EQ(fromRawValue<F>("Celsius"), std::nullopt);
    EXPECT_EQ(JSON("kelvin").get<F>(), F::kelvin);
    EXPECT_EQ(JSON(F::fahrenheit), JSON("fahrenheit"));
    for (const JSON& bad : {JSON("Kelvin"), JSON(""), JSON(1), JSON(nullptr)})
        EXPECT_THROW(bad.get<F>(), DecodingError) << bad.dump();
}
