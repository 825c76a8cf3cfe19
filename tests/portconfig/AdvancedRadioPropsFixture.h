// The prepared advanced radio properties window with the lookups the window tests use.
#pragma once

#include <gtest/gtest.h>
#include <QComboBox>

#include "tests/portconfig/PreparedRadioWindow.h"

class AdvancedRadioPropsFixture : public PreparedRadioWindow {
public:
    template <class Widget>
    Widget* Find(const char* name) {
        Widget* widget = window.findChild<Widget*>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    // Chooses a line as the operator would.
    void Choose(const char* combo_name, int line) {
        QComboBox* combo = Find<QComboBox>(combo_name);
        combo->setCurrentIndex(line);
        emit combo->activated(line);
    }
};
