// A class that the layer adds needs a line here before the reference can be written anew; the
// program that writes it names what is missing and what is left over.
#include "tools/classref_classes.h"

namespace appshell::classref {

// A row of the index and a section of the reference come from each entry here, with Line printed
// as it stands under the heading. Unit must equal, letter for letter, the Unit of at least one
// class note: CheckNotes reports a unit that no class names, so a new unit goes in together with
// its first class.
std::span<const TUnitNote> UnitNotes() {
    // Static, because the span returned below only points at these rows; an array on the stack
    // would be gone once the function returns.
    static constexpr TUnitNote notes[] = {
        {"classes", "Components: the owner that frees what it owns, names and tags."},
        {"controls", "What every control has: bounds, alignment, colour, font, hints, the Tab order."},
        {"forms", "Forms: the windows a program shows; scroll boxes."},
        {"stdctrls",
         "The standard controls: labels, edit fields, memos, buttons, check boxes, radio buttons, "
         "group boxes, combo and list boxes."},
        {"extctrls", "Panels, radio groups, bevels, pictures, splitters and timers."},
        {"comctrls",
         "Tool bars, status bars, page controls, list and tree views, date pickers, progress and track "
         "bars."},
        {"grids", "Grids of cells, drawn by the program or holding texts."},
        {"buttons", "Speed buttons."},
        {"menus", "Main menus and their items."},
        {"actnlist", "Actions: the commands that menu items and tool buttons show and run."},
        {"imglist", "Image lists: the numbered pictures menus, tool bars and actions draw."},
        {"graphics", "Fonts."},
        {"dialogs", "The common dialogs to open and save files."},
    };
    // The span takes its length from the array type, so a row added or removed above needs no
    // count changed.
    return notes;
}

// CheckNotes pairs these rows with the classes found in the published tables and throws one error
// that gathers all mismatches: a row for an unknown class, a second row for the same class, a unit
// absent from UnitNotes, or a class without a row. An unregistered ancestor needs a row only if it
// publishes something itself: TBasicAction has one for its OnExecute, while TContainedAction, with
// an empty table, has none.
std::span<const TClassNote> ClassNotes() {
    // The order of rows within a unit is free, since ClassesOf sorts by the chain of listed
    // ancestors in that unit. In actnlist, TActionList sorts as (TActionList), TBasicAction as
    // (TBasicAction) and TAction as (TBasicAction, TAction), so they appear in that order although
    // TAction comes before TBasicAction by name.
    static constexpr TClassNote notes[] = {
        {"TComponent", "classes",
         "The root of everything a description makes: owned by its owner, found by its Name (the "
         "word before the colon)."},

        {"TControl", "controls", "A control: a rectangle on its parent, aligned, coloured and with a hint."},
        {"TWinControl", "controls", "A control that holds other controls and takes the focus."},

        {"TScrollingWinControl", "forms", "A windowed control whose contents scroll, with AutoScroll."},
        {"TScrollBox", "forms", "A box whose controls scroll when they reach past its edges."},
        {"TCustomForm", "forms", "A window with a caption, borders, a menu and a close procedure."},
        {"TForm", "forms", "The form a program's own form classes derive from."},

        {"TLabel", "stdctrls", "A line of text, sized to its caption unless AutoSize is off."},
        {"TEdit", "stdctrls", "A one-line edit field."},
        {"TMemo", "stdctrls", "An edit field of many lines."},
        {"TButton", "stdctrls", "A push button; Default and Cancel answer Enter and Escape in its form."},
        {"TCheckBox", "stdctrls",
         "A box ticked and cleared by a click or the space bar, grayed as a third state."},
        {"TRadioButton", "stdctrls", "One choice of several: the radio buttons of one parent form a group."},
        {"TGroupBox", "stdctrls", "A frame with a caption that holds other controls."},
        {"TComboBox", "stdctrls", "A field with a list that drops down to choose a line from."},
        {"TListBox", "stdctrls", "A list of lines to choose one from."},

        {"TPanel", "extctrls", "A container with a bevelled edge and a caption in its middle."},
        {"TRadioGroup", "extctrls", "A group of radio buttons, one for each line of Items."},
        {"TBevel", "extctrls", "A sunken or raised box, frame or line that sets controls apart."},
        {"TImage", "extctrls", "A picture in the layer's text form."},
        {"TSplitter", "extctrls", "A bar dragged to resize the control aligned next to it."},
        {"TTimer", "extctrls", "Runs OnTimer every Interval milliseconds while Enabled; not a control."},

        {"TToolBar", "comctrls",
         "A row of tool buttons, laid out left to right, along the top of its parent."},
        {"TToolButton", "comctrls", "One button of a tool bar, or a separator."},
        {"TPageControl", "comctrls",
         "Pages on top of each other, one shown at a time, chosen by their tabs."},
        {"TTabSheet", "comctrls", "One page of a page control."},
        {"TStatusBar", "comctrls",
         "A bar at the bottom of a form: panels of text, or one simple text, and hints."},
        {"TStatusPanel", "comctrls", "One panel of a status bar, nested in it."},
        {"TListView", "comctrls",
         "A list of items, as rows under column headings in report style, or as icons."},
        {"TListColumn", "comctrls", "A column of a list view in report style, nested in its list view."},
        {"TListItem", "comctrls", "An item of a list view: a caption and the texts of the other columns."},
        {"TTreeView", "comctrls",
         "A tree of nodes that expand and collapse, written as lines indented by tabs."},
        {"TDateTimePicker", "comctrls",
         "A field for a date, with a calendar that drops down, or for a time of day."},
        {"TProgressBar", "comctrls", "Shows how far a task has come."},
        {"TTrackBar", "comctrls", "A thumb slid over a scale."},

        {"TDrawGrid", "grids", "A grid whose program draws the cells and keeps their contents."},
        {"TStringGrid", "grids", "A grid holding a text in each cell."},

        {"TSpeedButton", "buttons", "A flat button that may stay down, alone or one of a group."},

        {"TMenu", "menus", "A tree of menu items under a root item."},
        {"TMainMenu", "menus", "The menu a form shows as its menu bar; another can be merged into it."},
        {"TMenuItem", "menus", "One item of a menu: a command, a separator (Caption \"-\") or a sub-menu."},

        {"TBasicAction", "actnlist", "A command that runs OnExecute."},
        {"TAction", "actnlist",
         "A command with a caption, hint, image, shortcut and state that its clients show."},
        {"TActionList", "actnlist", "The actions of a form, whose shortcuts the form dispatches."},

        {"TCustomImageList", "imglist", "Numbered pictures of one size, written as text."},
        {"TImageList", "imglist", "The image list a description names."},

        {"TFont", "graphics", "A font: name, height or size, colour and style."},

        {"TCommonDialog", "dialogs", "A dialog that the system draws, shown by Execute."},
        {"TOpenDialog", "dialogs", "Asks for a file, or several, to open."},
        {"TSaveDialog", "dialogs", "Asks for a file to save to."},
    };
    // TReference keeps the address of each matching row in its entry and reads it again while
    // writing, so the rows must outlive this call and stay where they are.
    return notes;
}

// Class must be the class that publishes the property itself, not a descendant that inherits it:
// CheckNotes looks in the class's own table, and Unfixed is asked with the name of the class being
// written. Both names are compared exactly, case included.
std::span<const TUnfixedValue> UnfixedValues() {
    // Shown goes into the table cell as plain text, without the code span that real values get. It
    // must not be empty, because WriteClass takes an empty text to mean that no row exists and
    // prints the current value instead.
    static constexpr TUnfixedValue values[] = {
        {"TDateTimePicker", "Date", "today"},
        {"TDateTimePicker", "Time", "the time it is made"},
    };
    // Without these rows the date and time of the run would land in the output, and the test that
    // compares it with the stored reference would fail on a later day.
    return values;
}

} // namespace appshell::classref
