// Personality lists, the current-personality rule, and the personalities window's save rule.
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "source/portconfig/Personalities.h"
#include "source/portconfig/ui/RadioPersonalitiesForm.h"
#include "tests/portconfig/MirrorWindowFixture.h"

namespace {

// Each factory name is at most 11 characters, and the lines number them from 1.
TEST(Personalities, FactoryLinesAreNumberedFromOne) {
    EXPECT_EQ(FactoryPersonalityLines(),
              (std::vector<std::string>{"1. Test", "2. Repeater", "3. Splx Link", "4. Dplx Link",
                                        "5. Tovix VoIP"}));
    for (const FactoryPersonality& personality : FactoryPersonalities()) {
        EXPECT_LE(personality.name.size(), 11U);
    }
}

// current pairs a kind and an index: 0 is factory and 1 is user in these cases. user_slot is the
// expected CurrentUserSlot.
struct SelectorCase {
    std::string name;
    personality_index_type current;
    PersonalitySelectors expected;
    std::optional<int> user_slot;
};

void PrintTo(const SelectorCase& c, std::ostream* os) {
    *os << c.name;
}

class CurrentPersonality : public testing::TestWithParam<SelectorCase> {};

TEST_P(CurrentPersonality, SelectsTheLineAndNamesTheOtherKind) {
    EXPECT_EQ(CurrentPersonalitySelectors(GetParam().current), GetParam().expected);
    EXPECT_EQ(CurrentUserSlot(GetParam().current), GetParam().user_slot);
}

INSTANTIATE_TEST_SUITE_P(
    Personalities, CurrentPersonality,
    testing::Values(SelectorCase{"Factory", {0, 2}, {2, {}, {}, kFactoryPersonalitySelected}, {}},
                    SelectorCase{"User", {1, 7}, {{}, kUserPersonalitySelected, 7, {}}, 7},
                    SelectorCase{"OtherKindChangesNothing", {2, 3}, {}, {}},
                    SelectorCase{"FactoryIndexOutOfTableSelectsNoLine",
                                 {0, 9},
                                 {{}, {}, {}, kFactoryPersonalitySelected},
                                 {}}),
    [](const testing::TestParamInfo<SelectorCase>& info) { return info.param.name; });

// --- The window ---

class PersonalitiesFormTest : public testing::Test {
protected:
    // Port 2's index is user slot 7 and port 3's is factory entry 1.
    void SetUp() override {
        link.Report(
            "[user_personalities]\ni[0]={name=\"Alpha\"}\ni[7]={name=\"Night\"}\n"
            "[personality_index]\ni[2]={t=1,i=7}\ni[3]={t=0,i=1}\n");
    }
    QListWidget* List() { return form.findChild<QListWidget*>("lstbxUserPersonalities"); }
    void Click(const char* name) { form.findChild<QPushButton*>(name)->click(); }

    MirrorAndEncoder link;
    TRadioPersonalitiesForm form{link.mirror, link.encoder};
};

// The list holds 20 lines, even though only two slots have names. Slot 7 is the line numbered 8.
TEST_F(PersonalitiesFormTest, UserSlotSevenSelectsTheLineNumberedEight) {
    form.ShowForPort(2);
    ASSERT_EQ(List()->count(), 20);
    EXPECT_EQ(List()->item(0)->text(), "1. Alpha");
    ASSERT_EQ(List()->selectedItems().size(), 1);
    EXPECT_EQ(List()->selectedItems().front()->text(), "8. Night");
}

// Port 3 points at a factory personality, so no user line is selected.
TEST_F(PersonalitiesFormTest, FactoryPersonalitySelectsNoLine) {
    form.ShowForPort(3);
    EXPECT_TRUE(List()->selectedItems().isEmpty());
}

TEST_F(PersonalitiesFormTest, RenameOnTheGatewayUpdatesTheOpenList) {
    // Only an observer sees the later report. It is removed before the form is destroyed.
    link.mirror.AddObserver(&form);
    form.ShowForPort(2);
    link.Report("[user_personalities]\ni[0]={name=\"Bravo\"}\n");
    EXPECT_EQ(List()->item(0)->text(), "1. Bravo");
    link.mirror.RemoveObserver(&form);
}

// Port index 11 is sent as 12, and slot row 0 as the two-digit 00. Saving then hides the form.
TEST_F(PersonalitiesFormTest, SavingPort12IntoTheFirstSlot) {
    form.ShowForPort(11);
    List()->setCurrentRow(0);
    Click("bSave");
    EXPECT_EQ(link.Texts(), std::vector<std::string>{"N206 12 00"});
    EXPECT_FALSE(form.isVisible());
}

// With no row selected, Save sends nothing and opens NoSlotSelectedBox over the still visible
// form. The box is closed so it does not outlive the test.
TEST_F(PersonalitiesFormTest, SavingWithoutASlotSendsNothingAndSaysWhy) {
    form.ShowForPort(3);
    Click("bSave");
    EXPECT_TRUE(link.Texts().empty());
    auto* box = form.findChild<QMessageBox*>("NoSlotSelectedBox");
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_TRUE(form.isVisible());
    box->close();
}

TEST_F(PersonalitiesFormTest, CancelSendsNothing) {
    form.ShowForPort(2);
    Click("bCancel");
    EXPECT_TRUE(link.Texts().empty());
    EXPECT_FALSE(form.isVisible());
}

}  // namespace
