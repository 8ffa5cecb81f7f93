// pad_settings_test.cpp: the gamepad and pad_* keys, through the settings parser, from the
// file and from TESSIVAL_* variables, and the warnings for bad values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tessival/game_stub.h"
#include "host/settings.h"

namespace {

// Settings text and variables go in and PadSettings comes out, and that result is compared field
// by field. The first test looks at a PadSettings nothing has touched. The table test sends each
// case's file text and variables through parseSettings and compares the pad part and the whole
// list of warnings, so the wording and order of the messages are fixed here too. The last test
// goes past the file and gives variables one at a time to applyPadVariable. The strings below are
// the pieces the expected warnings are built from.
const std::string conf = "/c/tessival.conf";
// A warning about the file starts with its path and line, as in "/c/tessival.conf:4: pad_speed:
// ..."; one about a variable starts with the variable's name instead.
const std::string at = conf + ":";
// The tail shared by button and axis warnings; the rejected value in quotes comes before it, even
// when it is empty.
const std::string codes = " is not one of mouse_left, mouse_right, escape, space, return, p, m, none";

TEST(PadSettings, TheDefaultMap)
{
    const PadSettings pad;
    // In button order. Button 0 is MouseLeft and button 3 is KeyP, the values the table below
    // expects wherever a case leaves them alone.
    const int expected[] = {MouseLeft, MouseRight, KeySpace, KeyP, KeyM, MouseRight, KeyEscape, KeyReturn};
    // The test on 8 also keeps expected from being read past its end.
    for (int i = 0; i < maxPadButtons; ++i)
        EXPECT_EQ(pad.buttons[i], i < 8 ? expected[i] : noPadCode) << "button " << i;
    for (int i = 0; i < maxPadAxes; ++i)
        EXPECT_EQ(pad.axes[i], noPadCode) << "axis " << i;
    EXPECT_EQ(pad.choice, PadChoice::automatic);
    // In frame widths a second: about 0.83, so crossing the whole frame takes 1.2 seconds.
    EXPECT_DOUBLE_EQ(pad.speed, 1 / 1.2);
    EXPECT_DOUBLE_EQ(pad.deadzone, 0.15);
}

TEST(PadSettings, KeysApplyAndBadValuesWarnAndChangeNothing)
{
    // Rows fill these fields by position, so a field added or moved here must be added or moved in
    // every row.
    struct Case {
        const char* what;
        std::string file;
        SettingsVariables variables;
        PadChoice choice;
        // Stays 1 in the rows where the choice is auto or off; only the numbered choice sets
        // another value here.
        int number;
        // The dead zone is kept as a share: 25% in the file has to arrive as 0.25.
        double speed, deadzone;
        // One button that the cases set, one that mostly keeps its default, and one axis, which
        // shows that setting one slot leaves the others alone.
        int button3, button0, axis2;
        std::vector<std::string> warnings;
    } cases[] = {
        {"every key, any case",
         "Gamepad = 2\npad_speed = 1.5\nPAD_DEADZONE = 25%\npad_button_3 = Return\npad_button_0 = none\n"
         "pad_axis_2 = mouse_left\n",
         {},
         PadChoice::numbered,
         2,
         1.5,
         0.25,
         KeyReturn,
         noPadCode,
         MouseLeft,
         {}},
        {"off, and a dead zone as a share",
         "gamepad = off\npad_deadzone = 0\n",
         {},
         PadChoice::off,
         1,
         1 / 1.2,
         0,
         KeyP,
         MouseLeft,
         noPadCode,
         {}},
        {"bad values",
         "gamepad = 0\ngamepad = 17\ngamepad = first\npad_speed = 0\npad_speed = -1\npad_speed = fast\n"
         "pad_deadzone = 1.5\npad_deadzone = 91%\npad_button_99 = fly\npad_button_x = m\npad_button_3 = fly\n"
         "pad_axis_16 = m\npad_speed = nan\npad_button_3 =\n",
         {},
         PadChoice::automatic,
         1,
         1 / 1.2,
         0.15,
         KeyP,
         MouseLeft,
         noPadCode,
         {at + "1: gamepad: \"0\" is not auto, off or a pad's number from 1 to 16",
          at + "2: gamepad: \"17\" is not auto, off or a pad's number from 1 to 16",
          at + "3: gamepad: \"first\" is not auto, off or a pad's number from 1 to 16",
          at + "4: pad_speed: \"0\" is not a number of frame widths a second above 0 and at most 20",
          at + "5: pad_speed: \"-1\" is not a number of frame widths a second above 0 and at most 20",
          at + "6: pad_speed: \"fast\" is not a number of frame widths a second above 0 and at most 20",
          at + "7: pad_deadzone: \"1.5\" is not a share of the stick's travel from 0 to 0.9 (or 0% to 90%)",
          at + "8: pad_deadzone: \"91%\" is not a share of the stick's travel from 0 to 0.9 (or 0% to 90%)",
          at + "9: pad_button_99: \"99\" is not a button number from 0 to 31",
          at + "10: pad_button_x: \"x\" is not a button number from 0 to 31", at + "11: pad_button_3: \"fly\"" + codes,
          at + "12: pad_axis_16: \"16\" is not an axis number from 0 to 15",
          at + "13: pad_speed: \"nan\" is not a number of frame widths a second above 0 and at most 20",
          at + "14: pad_button_3: \"\"" + codes}},
        {"variables override the file",
         "gamepad = off\npad_button_3 = m\n",
         {{"TESSIVAL_GAMEPAD", "auto"},
          {"TESSIVAL_PAD_BUTTON_3", "escape"},
          {"TESSIVAL_PAD_SPEED", "2"},
          {"TESSIVAL_PAD_AXIS_2", "space"},
          {"TESSIVAL_PAD_DEADZONE", "wide"}},
         PadChoice::automatic,
         1,
         2,
         0.15,
         KeyEscape,
         MouseLeft,
         KeySpace,
         {"TESSIVAL_PAD_DEADZONE: \"wide\" is not a share of the stick's travel from 0 to 0.9 (or 0% to "
          "90%)"}},
    };
    for (const Case& c : cases) {
        // New for each case, so no case sees the warnings of the one before.
        std::vector<std::string> warnings;
        const PadSettings pad = parseSettings(c.file, conf, c.variables, warnings).pad;
        EXPECT_EQ(pad.choice, c.choice) << c.what;
        EXPECT_EQ(pad.number, c.number) << c.what;
        EXPECT_DOUBLE_EQ(pad.speed, c.speed) << c.what;
        EXPECT_DOUBLE_EQ(pad.deadzone, c.deadzone) << c.what;
        EXPECT_EQ(pad.buttons[3], c.button3) << c.what;
        EXPECT_EQ(pad.buttons[0], c.button0) << c.what;
        EXPECT_EQ(pad.axes[2], c.axis2) << c.what;
        // The whole list is compared, so an unexpected warning about a good key fails as well. The
        // bad values case has 14 lines and expects 14 warnings in line order.
        EXPECT_EQ(warnings, c.warnings) << c.what;
    }
}

TEST(PadSettings, EveryKeyHasItsVariable)
{
    const std::vector<std::string> names = padVariableNames();
    // The 3 are the keys that are neither buttons nor axes; they come first, which puts button 0
    // at index 3. An ASSERT, because the lines below index into the list.
    ASSERT_EQ(names.size(), size_t(3 + maxPadButtons + maxPadAxes));
    EXPECT_EQ(names[0], "TESSIVAL_GAMEPAD");
    EXPECT_EQ(names[3], "TESSIVAL_PAD_BUTTON_0");
    EXPECT_EQ(names.back(), "TESSIVAL_PAD_AXIS_15");
    for (const std::string& name : names) {
        PadSettings pad;
        std::string problem;
        // "none" is a bad value for TESSIVAL_GAMEPAD and the speed, yet the call must return true:
        // the result says that the name belongs to the pad, not that the value was taken.
        EXPECT_TRUE(applyPadVariable(pad, name, "none", &problem)) << name;
    }
    PadSettings pad;
    std::string problem;
    // Variable names are matched with their case, unlike the keys in the file.
    EXPECT_FALSE(applyPadVariable(pad, "TESSIVAL_Pad_Speed", "2", &problem));
    EXPECT_FALSE(applyPadVariable(pad, "TESSIVAL_SCALE", "aspect", &problem));
}

}  // namespace
