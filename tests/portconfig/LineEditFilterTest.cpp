// The edit filters on a real QLineEdit: typed keys, what the edit shows afterwards and which
// values reach the handler (the handler is where a window sends its command).
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "source/ui/common/LineEditFilter.h"

namespace {

using editfilters::ChangeResult;

using MakeFilter = std::function<LineEditFilter*(QLineEdit*, LineEditFilter::AcceptedHandler)>;

// One typing scenario. accepted lists, in order, the value handed to the handler for each accepted
// change.
struct TypingCase {
    std::string name;
    MakeFilter make;
    std::string start;  // shown by a redraw before typing
    std::string keys;   // typed at the end of the text; '\b' is Backspace
    std::string shown;
    std::vector<double> accepted;
};

void PrintTo(const TypingCase& c, std::ostream* os) {
    *os << c.name;
}

// Each factory captures its bounds by value and creates a filter on the given edit with the
// handler passed in.
MakeFilter Decimal(double min, double max) {
    return [=](QLineEdit* edit, LineEditFilter::AcceptedHandler handler) {
        return LineEditFilter::Decimal(edit, min, max, std::move(handler));
    };
}
MakeFilter Integer(long min, long max) {
    return [=](QLineEdit* edit, LineEditFilter::AcceptedHandler handler) {
        return LineEditFilter::Integer(edit, min, max, std::move(handler));
    };
}
MakeFilter Ranged(int min, int max) {
    return [=](QLineEdit* edit, LineEditFilter::AcceptedHandler handler) {
        return LineEditFilter::RangedInteger(edit, min, max, std::move(handler));
    };
}
MakeFilter Name(std::size_t max_length) {
    return [=](QLineEdit* edit, LineEditFilter::AcceptedHandler handler) {
        return LineEditFilter::Name(edit, max_length, std::move(handler));
    };
}

// Maps '\b' to a Backspace click; every other character is typed as a single Latin-1 key.
void Type(QLineEdit& edit, const std::string& keys) {
    for (char key : keys) {
        if (key == '\b') {
            QTest::keyClick(&edit, Qt::Key_Backspace);
        } else {
            QTest::keyClicks(&edit, QString(QChar::fromLatin1(key)));
        }
    }
}

class TypingIntoAnEdit : public testing::TestWithParam<TypingCase> {};

// ShowText sets the starting text as a redraw, so it hands nothing on. The caret then goes to the
// end, and only the typed keys can reach the handler.
TEST_P(TypingIntoAnEdit, ShowsTheLastAcceptedTextAndHandsOnOnlyAcceptedValues) {
    const TypingCase& c = GetParam();
    QLineEdit edit;
    std::vector<double> accepted;
    LineEditFilter* filter =
        c.make(&edit, [&](const ChangeResult& result) { accepted.push_back(result.value); });
    filter->ShowText(QString::fromStdString(c.start));
    edit.setCursorPosition(static_cast<int>(edit.text().size()));
    Type(edit, c.keys);
    EXPECT_EQ(edit.text().toStdString(), c.shown);
    EXPECT_EQ(accepted, c.accepted);
}

// Worked rows: typing "10.01" into 0..10 hands on 1, 10, 10 and 10, for "1", "10", "10." and
// "10.0"; the last '1' is refused. The name row hands on 0 twice, for 't' and 'h', because a name
// carries no number, while the ';' hands nothing. Emptying an edit with Backspace hands nothing.
INSTANTIATE_TEST_SUITE_P(
    LineEditFilter, TypingIntoAnEdit,
    testing::Values(
        TypingCase{"DecimalTyped", Decimal(0, 60), "", "2.5", "2.5", {2, 2, 2.5}},
        TypingCase{"DecimalAboveMaxRefusedAtLastDigit",
                   Decimal(0, 10),
                   "",
                   "10.01",
                   "10.0",
                   {1, 10, 10, 10}},
        TypingCase{"DecimalThirdDecimalRefused", Decimal(0, 60), "12.34", "5", "12.34", {}},
        TypingCase{"DecimalLetterNeverReachesTheEdit", Decimal(0, 60), "1", "x", "1", {}},
        TypingCase{"DecimalEmptiedSendsNothing", Decimal(0, 60), "5", "\b", "", {}},
        TypingCase{"IntegerTimeOut301Refused", Integer(0, 300), "30", "1", "30", {}},
        TypingCase{"IntegerTimeOut300Accepted", Integer(0, 300), "30", "0", "300", {300}},
        TypingCase{"IntegerZeroSevenStays", Integer(0, 255), "", "07", "07", {0, 7}},
        TypingCase{"IntegerPointRefused", Integer(0, 255), "7", ".", "7", {}},
        TypingCase{"RangedLevelAboveMaxRefused", Ranged(0, 100), "10", "1", "10", {}},
        TypingCase{"RangedLevelTyped", Ranged(0, 100), "", "42", "42", {4, 42}},
        TypingCase{"RangedLevelEmptiedSendsNothing", Ranged(0, 100), "4", "\b", "", {}},
        TypingCase{"NameTenthCharacterRefused", Name(9), "Ninechars", "x", "Ninechars", {}},
        TypingCase{"NameSemicolonRefused", Name(9), "Nor", ";th", "North", {0, 0}}),
    [](const testing::TestParamInfo<TypingCase>& info) { return info.param.name; });

// Neither textEdited nor the handler fires on ShowText. The redrawn "9.50" becomes the text a
// refusal restores.
TEST(LineEditFilter, RedrawRaisesNoChangeAndIsWhatARefusalReturnsTo) {
    QLineEdit edit;
    int accepted = 0;
    LineEditFilter* filter =
        LineEditFilter::Decimal(&edit, 0, 10, [&](const ChangeResult&) { ++accepted; });
    QSignalSpy edited(&edit, &QLineEdit::textEdited);
    filter->ShowText("9.50");
    EXPECT_EQ(accepted, 0);
    EXPECT_EQ(edited.count(), 0);
    // A pasted out-of-range text (no key press before it) returns to the redrawn text.
    edit.setText("99");
    // The signal is emitted by hand after setText, as a paste would raise it with no key press
    // before it.
    emit edit.textEdited("99");
    EXPECT_EQ(edit.text(), "9.50");
    EXPECT_EQ(accepted, 0);
}

// ApplyText is judged like typed text: "2.25" is accepted and handed on, while "12.00" exceeds 10,
// is refused, and leaves "2.25".
TEST(LineEditFilter, ApplyTextGoesThroughTheChangeFilter) {
    QLineEdit edit;
    std::vector<double> accepted;
    LineEditFilter* filter = LineEditFilter::Decimal(
        &edit, 0, 10, [&](const ChangeResult& result) { accepted.push_back(result.value); });
    filter->ShowText("1.00");
    filter->ApplyText("2.25");
    filter->ApplyText("12.00");
    EXPECT_EQ(edit.text(), "2.25");
    EXPECT_EQ(accepted, std::vector<double>{2.25});
}

// A null value handler is allowed here. Return still reaches the commit handler, with an empty
// edit.
TEST(LineEditFilter, EnterCommitsWhereTheKeyFilterSaysSo) {
    QLineEdit edit;
    LineEditFilter* filter = LineEditFilter::RangedInteger(&edit, 0, 100, nullptr);
    int commits = 0;
    filter->SetCommitHandler([&] { ++commits; });
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_EQ(commits, 1);
}

// Whatever the operator does to the text (select a range and type over it, paste, drop, delete),
// the value handed on stays inside the field's range, and a name never takes a character the
// gateway would read as the end of its field. Random gestures from fixed seeds, so a failure
// repeats.
struct FieldKind {
    // Names the field kind in test names and failure messages.
    std::string name;
    MakeFilter make;
    // Judges one handed-on pair: the edit's text at the moment of handing, and the value.
    std::function<bool(const QString& text, double value)> sendable;
};

void PrintTo(const FieldKind& c, std::ostream* os) {
    *os << c.name;
}

class AnyGesture : public testing::TestWithParam<FieldKind> {};

// Selects a random range, possibly empty, then types one key, pastes, drops or presses Backspace
// over it. On an empty edit the range is 0..0, so nothing is selected.
void Gesture(QLineEdit& edit, std::mt19937& random) {
    // Mixes accepted characters with ones some fields refuse.
    static const std::string kKeys = "0123456789.;\"-a,";
    // Out-of-range numbers, an over-long text, separators, an empty text and a character outside
    // Latin-1.
    static const std::vector<QString> kTexts = {
        "555",   "1.5",        "99999", "x;y", "7", "\"", "", QString(QChar(0x20AC)),
        "0.001", "12345678901"};
    const int length = static_cast<int>(edit.text().size());
    std::uniform_int_distribution<int> position(0, length);
    const int from = position(random);
    // The selection length is at most length - from, so the range never runs past the text.
    edit.setSelection(from, std::uniform_int_distribution<int>(0, length - from)(random));
    switch (std::uniform_int_distribution<int>(0, 3)(random)) {
        case 0:
            QTest::keyClicks(
                &edit, QString(QChar::fromLatin1(kKeys[std::uniform_int_distribution<std::size_t>(
                           0, kKeys.size() - 1)(random)])));
            break;
        case 1: {  // paste
            QGuiApplication::clipboard()->setText(
                kTexts[std::uniform_int_distribution<std::size_t>(0, kTexts.size() - 1)(random)]);
            // Ctrl+V pastes the clipboard over the selection.
            QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
            break;
        }
        case 2: {  // drop
            QMimeData data;
            data.setText(
                kTexts[std::uniform_int_distribution<std::size_t>(0, kTexts.size() - 1)(random)]);
            // The point (2, 2) lies inside the 200 by 24 edit resized in the test.
            QDropEvent drop(QPointF(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&edit, &drop);
            break;
        }
        default:
            QTest::keyClick(&edit, Qt::Key_Backspace);
            break;
    }
}

// Twenty fixed seeds with sixty gestures each. After every gesture each pair handed on during it
// is checked, then cleared, so a failure names its seed and step.
TEST_P(AnyGesture, NeverHandsOnAValueTheFieldRefuses) {
    const FieldKind& kind = GetParam();
    for (unsigned seed = 1; seed <= 20; ++seed) {
        QLineEdit edit;
        edit.resize(200, 24);
        std::vector<std::pair<QString, double>> handed;
        LineEditFilter* filter = kind.make(&edit, [&](const ChangeResult& result) {
            // Records the text the edit shows when the handler runs, not the text at the end of
            // the gesture.
            handed.emplace_back(edit.text(), result.value);
        });
        // Every field starts from "10", which all four kinds accept.
        filter->ShowText("10");
        std::mt19937 random(seed);
        for (int step = 0; step < 60; ++step) {
            Gesture(edit, random);
            for (const auto& [text, value] : handed) {
                ASSERT_TRUE(kind.sendable(text, value))
                    << "seed " << seed << " step " << step << ": \"" << text.toStdString() << "\" ("
                    << value << ") was handed on";
            }
            handed.clear();
        }
    }
}

// A character Latin-1 cannot hold may reach the handler: the window refuses it with the reason.
bool NameSendable(const QString& text, double) {
    // At most nine characters, with no semicolon and no double quote.
    return text.size() <= 9 && !text.contains(';') && !text.contains('"');
}

INSTANTIATE_TEST_SUITE_P(
    LineEditFilter, AnyGesture,
    testing::Values(
        FieldKind{"Level0To100", Ranged(0, 100),
                  [](const QString& text, double value) {
                      // The value must also be the number the edit shows, so the text and the
                      // value handed on cannot disagree.
                      return value >= 0 && value <= 100 && text.toDouble() == value;
                  }},
        FieldKind{"TimeOut0To300", Integer(0, 300),
                  [](const QString&, double value) { return value >= 0 && value <= 300; }},
        FieldKind{"Timer0To60", Decimal(0, 60),
                  [](const QString&, double value) { return value >= 0 && value <= 60; }},
        FieldKind{"Name9", Name(9), NameSendable}),
    [](const testing::TestParamInfo<FieldKind>& info) { return info.param.name; });

struct CharacterCase {
    std::string name;
    int key;
    Qt::KeyboardModifiers modifiers;
    QString text;
    std::optional<char> expected;
};

void PrintTo(const CharacterCase& c, std::ostream* os) {
    *os << c.name;
}

class FilterCharacter : public testing::TestWithParam<CharacterCase> {};

// FilterCharacterOf turns a key event into the character the key filters judge, or nothing when
// the key types nothing.
TEST_P(FilterCharacter, MapsTheKeyEvent) {
    const CharacterCase& c = GetParam();
    EXPECT_EQ(FilterCharacterOf(c.key, c.modifiers, c.text), c.expected);
}

// Backspace and both Enter keys map to '\b' and '\r'. Keypad digits map like ordinary ones, and é
// maps to its Latin-1 byte 0xE9. A character beyond Latin-1 maps to '\x01'. Arrows, Delete and the
// Ctrl+V shortcut produce no filter character.
INSTANTIATE_TEST_SUITE_P(
    LineEditFilter, FilterCharacter,
    testing::Values(
        CharacterCase{"Backspace", Qt::Key_Backspace, Qt::NoModifier, "\b", '\b'},
        CharacterCase{"Return", Qt::Key_Return, Qt::NoModifier, "\r", '\r'},
        CharacterCase{"KeypadEnter", Qt::Key_Enter, Qt::KeypadModifier, "\r", '\r'},
        CharacterCase{"Digit", Qt::Key_5, Qt::NoModifier, "5", '5'},
        CharacterCase{"KeypadDigit", Qt::Key_5, Qt::KeypadModifier, "5", '5'},
        CharacterCase{"Latin1Letter", Qt::Key_Eacute, Qt::NoModifier, QString(QChar(0xE9)), '\xE9'},
        CharacterCase{"BeyondLatin1", Qt::Key_unknown, Qt::NoModifier, QString(QChar(0x20AC)),
                      '\x01'},
        CharacterCase{"ArrowTypesNothing", Qt::Key_Left, Qt::NoModifier, "", std::nullopt},
        CharacterCase{"DeleteTypesNothing", Qt::Key_Delete, Qt::NoModifier, "\x7f", std::nullopt},
        CharacterCase{"PasteShortcutPasses", Qt::Key_V, Qt::ControlModifier, "\x16", std::nullopt}),
    [](const testing::TestParamInfo<CharacterCase>& info) { return info.param.name; });

}  // namespace
