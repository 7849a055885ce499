#include <memory>

#include <QApplication>
#include <QOpenGLFunctions>
#include <gtest/gtest.h>

#include "Korvel/Legacy/LegacyUI/Views/Visuals/BlocksPipeline.hpp"
#include "Korvel/Legacy/LegacyUI/Views/Visuals/GLVisualView.hpp"
#include "Platform/Core/Logging/MemoryLogSink.hpp"
#include "Platform/Core/Logging/UnifiedLog.hpp"

namespace korvel {
namespace {

class VisualTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!QApplication::instance()) {
            static int argc = 1;
            static char name[] = "VisualTests";
            static char* argv[] = {name, nullptr};
            // Never destroyed: widgets and input devices may outlive the tests until exit.
            new QApplication(argc, argv);
        }
    }
};

TEST_F(VisualTest, TheQuadAndTheFrameValuesAreLaidOutForTheShader) {
    using V = BlocksPipeline::Vertex;
    EXPECT_EQ(BlocksPipeline::vertices, (std::array<V, 4>{V{-1, -1, 0, 1}, V{1, -1, 1, 1}, V{-1, 1, 0, 0}, V{1, 1, 1, 0}}));
    static_assert(sizeof(V) == 16 && sizeof(BlocksPipeline::vertices) == 64);
    const auto uniforms = BlocksPipeline::frameUniforms(2.5f, QSize(640, 360), {1.5f, 0.25f, 3.0f}, 0.4f);
    EXPECT_EQ(uniforms, (std::array<float, 8>{2.5f, 0.0f, 640, 360, 1.5f, 0.25f, 3.0f, 0.4f}));  // above 1 unchanged
    static_assert(sizeof(uniforms) == 32);
}

TEST_F(VisualTest, BlendFactorsMapToTheirOpenGLConstants) {
    const std::vector<std::pair<BlendFactor, unsigned>> cases = {
        {BlendFactor::zero, GL_ZERO},
        {BlendFactor::one, GL_ONE},
        {BlendFactor::sourceColor, GL_SRC_COLOR},
        {BlendFactor::oneMinusSourceColor, GL_ONE_MINUS_SRC_COLOR},
        {BlendFactor::sourceAlpha, GL_SRC_ALPHA},
        {BlendFactor::oneMinusSourceAlpha, GL_ONE_MINUS_SRC_ALPHA},
        {BlendFactor::destinationColor, GL_DST_COLOR},
        {BlendFactor::oneMinusDestinationColor, GL_ONE_MINUS_DST_COLOR},
        {BlendFactor::destinationAlpha, GL_DST_ALPHA},
        {BlendFactor::oneMinusDestinationAlpha, GL_ONE_MINUS_DST_ALPHA},
    };
    for (const auto& [factor, constant] : cases) EXPECT_EQ(glBlendFactor(factor), constant);
}

TEST_F(VisualTest, TheNoiseIsTheSameEveryRunAndNotFlat) {
    const QImage a = BlocksPipeline::noiseImage();
    const QImage b = BlocksPipeline::noiseImage();
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.size(), QSize(64, 64));
    int low = 255, high = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            low = std::min(low, qGray(a.pixel(x, y)));
            high = std::max(high, qGray(a.pixel(x, y)));
        }
    }
    EXPECT_LT(low, 30);
    EXPECT_GT(high, 225);
}

TEST_F(VisualTest, WithoutAContextTheViewShowsItsBackgroundAndLogsOnce) {
    auto sink = std::make_shared<platform::MemoryLogSink>();
    const auto previous = platform::UnifiedLog::sinks();
    platform::UnifiedLog::setSinks({sink});
    {
        // The offscreen platform has no OpenGL: the view must not draw, crash or retry.
        QWidget window;
        window.resize(320, 200);
        auto* view = new GLVisualView(&window);
        view->resize(320, 200);
        bool factoryRan = false;
        view->setPipelineFactory([&] {
            factoryRan = true;
            std::vector<std::unique_ptr<GLPipeline>> pipelines;
            pipelines.push_back(std::make_unique<BlocksPipeline>());
            return pipelines;
        });
        window.show();
        for (int i = 0; i < 5; ++i) {
            view->repaint();
            QApplication::processEvents();
        }
        (void)window.grab();
        EXPECT_FALSE(view->hasContext());
        EXPECT_FALSE(factoryRan);
        EXPECT_EQ(view->pipelineCount(), 0u);
        EXPECT_EQ(view->frameCount(), 0u);
    }
    platform::UnifiedLog::setSinks(previous);
    int lines = 0;
    for (const auto& record : sink->records()) {
        if (record.message.find("plain background") != std::string::npos) ++lines;
    }
    EXPECT_EQ(lines, 1);
}

TEST_F(VisualTest, APipelineNeedsACurrentContext) { EXPECT_THROW(BlocksPipeline(), PipelineError); }

}  // namespace
}  // namespace korvel
