#pragma once

#include <QApplication>
#include <gtest/gtest.h>

namespace korvel {

/// The widgets need an application; it is made once and never destroyed (widgets may outlive the tests).
class ItemTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!QApplication::instance()) {
            static int argc = 1;
            static char name[] = "CollectionItemsTests";
            static char* argv[] = {name, nullptr};
            new QApplication(argc, argv);
        }
    }
};

}  // namespace korvel
