// The check program's command line: the files it reads, the lines it prints, its exit codes.
#include "admin/formcheck.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

using namespace appshell;

namespace {

// Runs the description check on fixture forms and compares its output and return values with exact
// expectations. CheckDescriptionFiles gets a root folder, the paths and a stream, prints its
// findings there and returns the number of faults; RunDescriptionCheck wraps the same check in a
// command line and turns the outcome into an exit code. The table of misspelt properties feeds one
// parameterised test that builds the expected text from each row. The expected lines and columns
// are tied to the text of the fixture forms, so editing a form can break a test.
const std::string Fixtures = APPSHELL_FORMCHECK_FIXTURES;

// Each line names the file as it was given (the build gives absolute paths, as it gives its
// compiler), the line and the column, for an editor to open.
TEST(FormCheck, ReportsEachFaultAtItsFileLineAndColumn) {
    const std::string unknown = Fixtures + "/unknown_class.form";
    const std::string shortcut = Fixtures + "/bad_shortcut.form";
    const std::string refused = Fixtures + "/refused_by_component.form";
    const std::string missing = Fixtures + "/no_such_file.form";
    std::ostringstream out;
    // Five files go in and four faults come out: good.form adds nothing, and the note printed
    // under the unknown class is not counted as a fault of its own.
    const int faults =
        CheckDescriptionFiles(Fixtures, {Fixtures + "/good.form", unknown, shortcut, refused, missing}, out);
    EXPECT_EQ(faults, 4);
    // The whole text is compared, so the findings must come in the order of the paths given, and a
    // fault in one file must not stop the files after it. A file that cannot be read has no line
    // or column to report.
    EXPECT_EQ(out.str(),
              unknown + ":3:11: error: Class TNoSuchControl not found\n" + unknown +
                  ":3:11: note: a description knows the classes that the program's modules register "
                  "while they are initialised (RegisterClass; a view's class, RegisterView)\n" +
                  // the column counts characters: 열기 is two
                  shortcut +
                  ":5:61: error: ShortCut expects a number or a key text such as \"Ctrl+L\", not "
                  "\"Ctrl+Foo\"\n" +
                  // found only by reading it, as the program will
                  refused + ":4:9: error: TMenuItem cannot be placed inside TButton\n" + missing +
                  ": error: cannot read the description\n");

    // A path relative to the working folder stays as it was given.
    const std::string relative =
        std::filesystem::relative(Fixtures + "/misspelt_property.form").generic_string();
    // Guards the case itself: with an absolute path the lines below would only repeat what was
    // tested above.
    ASSERT_FALSE(relative.starts_with("/"));
    std::ostringstream relativeOut;
    EXPECT_EQ(CheckDescriptionFiles(Fixtures, {relative}, relativeOut), 1);
    EXPECT_EQ(relativeOut.str(), relative + ":3:9: error: TButton has no property Captoin\n" + relative +
                                     ":3:9: note: did you mean Caption?\n");
}

TEST(FormCheck, ExitCodes) {
    const std::string good = Fixtures + "/good.form";
    const std::string bad = Fixtures + "/misspelt_property.form";
    std::ostringstream out;
    // The arrays are laid out like argv, so the counts passed below include the program name: 4
    // here and 5 for the faulty run.
    const char* sound[] = {"check", "--root", Fixtures.c_str(), good.c_str()};
    EXPECT_EQ(RunDescriptionCheck(4, sound, out), 0);
    EXPECT_EQ(out.str(), "");
    const char* faulty[] = {"check", "--root", Fixtures.c_str(), good.c_str(), bad.c_str()};
    // The same stream serves both runs. The comparison with the full text below works because the
    // sound run left it empty.
    EXPECT_EQ(RunDescriptionCheck(5, faulty, out), 1);
    EXPECT_EQ(out.str(), bad + ":3:9: error: TButton has no property Captoin\n" + bad +
                             ":3:9: note: did you mean Caption?\n");
    const char* wrong[] = {"check", "--verbose"};
    std::ostringstream usage;
    // An option the program does not know gives 2, which a build can tell from the 1 of a faulty
    // form.
    EXPECT_EQ(RunDescriptionCheck(2, wrong, usage), 2);
    EXPECT_NE(usage.str().find("usage:"), std::string::npos);
}

// Every control class of the layer: a misspelt property fails the build at its line and names the
// property meant; a sound form that uses them all passes.
struct TMisspeltCase {
    const char* File; // in controls/; the fault is on line 3, column 9
    // Expected in the message and also used as the test's name, so it must be a valid identifier
    // and occur once in the table.
    const char* Class;
    const char* Wrong;
    const char* Meant;
};

// A new row needs a form in controls/ with exactly one fault at the common position, and Wrong
// must match the spelling in that form. The misspellings vary on purpose: swapped letters
// (Captoin), a dropped one (Cheked), an extra one (Intervall) and a replaced one (FixedRowz).
const TMisspeltCase MisspeltCases[] = {
    {"misspelt_checkbox.form", "TCheckBox", "Chekced", "Checked"},
    {"misspelt_radiobutton.form", "TRadioButton", "Cheked", "Checked"},
    {"misspelt_groupbox.form", "TGroupBox", "Captoin", "Caption"},
    {"misspelt_combobox.form", "TComboBox", "ItemIndx", "ItemIndex"},
    {"misspelt_memo.form", "TMemo", "WordWarp", "WordWrap"},
    {"misspelt_bevel.form", "TBevel", "Shpae", "Shape"},
    {"misspelt_image.form", "TImage", "Strech", "Stretch"},
    {"misspelt_splitter.form", "TSplitter", "MinSzie", "MinSize"},
    {"misspelt_timer.form", "TTimer", "Intervall", "Interval"},
    {"misspelt_speedbutton.form", "TSpeedButton", "GroupIdex", "GroupIndex"},
    {"misspelt_stringgrid.form", "TStringGrid", "FixedRowz", "FixedRows"},
    {"misspelt_drawgrid.form", "TDrawGrid", "DefaultDrawng", "DefaultDrawing"},
    {"misspelt_datetimepicker.form", "TDateTimePicker", "DateFormt", "DateFormat"},
    {"misspelt_progressbar.form", "TProgressBar", "Postion", "Position"},
    {"misspelt_trackbar.form", "TTrackBar", "Frequncy", "Frequency"},
    {"misspelt_pagecontrol.form", "TPageControl", "ActivPage", "ActivePage"},
    {"misspelt_tabsheet.form", "TTabSheet", "TabVisble", "TabVisible"},
    {"misspelt_opendialog.form", "TOpenDialog", "Fliter", "Filter"},
    {"misspelt_savedialog.form", "TSaveDialog", "DefaultExtt", "DefaultExt"},
    {"misspelt_listview.form", "TListView", "RowSelct", "RowSelect"},
    {"misspelt_listcolumn.form", "TListColumn", "Widht", "Width"},
    {"misspelt_listitem.form", "TListItem", "SubItem", "SubItems"},
    {"misspelt_treeview.form", "TTreeView", "ShowLine", "ShowLines"},
    {"misspelt_statusbar.form", "TStatusBar", "SimpleTxt", "SimpleText"},
    {"misspelt_statuspanel.form", "TStatusPanel", "Widht", "Width"},
    {"misspelt_scrollbox.form", "TScrollBox", "AutoScrol", "AutoScroll"},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TMisspeltCase; without it a failing row would be shown as raw bytes.
void PrintTo(const TMisspeltCase& ACase, std::ostream* AOut) {
    *AOut << ACase.Class;
}

class MisspeltControlProperty : public ::testing::TestWithParam<TMisspeltCase> {};

TEST_P(MisspeltControlProperty, FailsTheBuildAtItsLineWithTheNameMeant) {
    const TMisspeltCase& c = GetParam();
    std::ostringstream out;
    EXPECT_EQ(CheckDescriptionFiles(Fixtures, {Fixtures + "/controls/" + c.File}, out), 1);
    const std::string at = Fixtures + "/controls/" + c.File + ":3:9: ";
    // For the first row this is the path, then ":3:9: error: TCheckBox has no property Chekced",
    // then the same position with "note: did you mean Checked?". Equality also rules out a second
    // finding or another suggestion.
    EXPECT_EQ(out.str(), at + "error: " + c.Class + " has no property " + c.Wrong + "\n" + at +
                             "note: did you mean " + c.Meant + "?\n");
}

INSTANTIATE_TEST_SUITE_P(EveryControlClass, MisspeltControlProperty, ::testing::ValuesIn(MisspeltCases),
                         [](const auto& Info) { return std::string(Info.param.Class); });

// The counterpart of the misspelt rows: a check that rejected valid properties could pass those,
// but not this one.
TEST(FormCheck, ASoundFormWithEveryControlClassPasses) {
    std::ostringstream out;
    EXPECT_EQ(CheckDescriptionFiles(Fixtures, {Fixtures + "/controls/sound.form"}, out), 0);
    EXPECT_EQ(out.str(), "");
}

} // namespace
