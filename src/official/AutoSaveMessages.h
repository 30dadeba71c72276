/*
 * Holds the Auto Save dialog's captions, tooltips, message-box texts and field-combo items as
 * Latin-1 string views. They are inline constexpr constants in the header, so every file that
 * includes it shares one definition without any runtime construction.
 */
#pragma once

#include <QLatin1StringView>

// The Auto Save dialog's texts, each written once so the code and its tests share them.
namespace official::msg {

using namespace Qt::Literals::StringLiterals;

inline constexpr QLatin1StringView AutoSaveCaption = "Auto Save"_L1;
// These are message-box texts for folder errors and for a pattern that builds no name; the double
// spaces after full stops belong to the texts.
inline constexpr QLatin1StringView DriveNotReady = "Drive not ready"_L1;
inline constexpr QLatin1StringView EnterFolderName = "Enter the folder name"_L1;
inline constexpr QLatin1StringView InvalidFolderName = "Invalid folder name"_L1;
inline constexpr QLatin1StringView NameNotBuilt =
    "File name not built.  The default file name will be used."_L1;

// These are the section labels and the toggle button's two captions, paired with ShowFilesTip and
// HideFilesTip below.
inline constexpr QLatin1StringView FileLocation = "File Location"_L1;
inline constexpr QLatin1StringView BuildTheFileName = "Build the File Name"_L1;
inline constexpr QLatin1StringView ShowFiles = "Show Files"_L1;
inline constexpr QLatin1StringView HideFiles = "Hide Files"_L1;
inline constexpr QLatin1StringView ShowFilesTip = "Click to show the files in the selected folder."_L1;
inline constexpr QLatin1StringView HideFilesTip = "Click to hide the files box."_L1;
inline constexpr QLatin1StringView SplitterTip =
    "Click and drag to change the size of the folder and file boxes."_L1;
inline constexpr QLatin1StringView NewFolder = "New Folder"_L1;
inline constexpr QLatin1StringView NewFolderTip =
    "Click to create a new folder inside the selected folder."_L1;
// There is one tip per field combo, in the order of the pattern's four fields.
inline constexpr QLatin1StringView FieldTip1 =
    "Click to pick the first field name from the drop down list."_L1;
inline constexpr QLatin1StringView FieldTip2 =
    "Click to pick the second field name from the drop down list."_L1;
inline constexpr QLatin1StringView FieldTip3 =
    "Click to pick the third field name from the drop down list."_L1;
inline constexpr QLatin1StringView FieldTip4 =
    "Click to pick the fourth field name from the drop down list."_L1;
inline constexpr QLatin1StringView DelimiterLabel = "Delimiter"_L1;
inline constexpr QLatin1StringView DelimiterTip = "Click to pick a delimitor to place between the fields."_L1;
inline constexpr QLatin1StringView Default = "Default"_L1;
inline constexpr QLatin1StringView DefaultTip = "Click to change the name settings back to the default."_L1;
// The adjacent literals join before the _L1 suffix applies, so this is one view over the whole
// text.
inline constexpr QLatin1StringView PreviewTip =
    "This is how each file name will look.  Each field name including the square brackets will be "
    "replaced will the real value from the database when the file is created."_L1;
inline constexpr QLatin1StringView Ok = "OK"_L1;
inline constexpr QLatin1StringView OkTip = "Click the save these settings and close this form."_L1;
inline constexpr QLatin1StringView Cancel = "Cancel"_L1;
inline constexpr QLatin1StringView CancelTip = "Click to discard these setttings and close this form."_L1;

// The field combos' items, by field code.
inline constexpr QLatin1StringView FieldNone = "None"_L1;
// The bracketed items double as the placeholder values previewFileName passes, so changing one
// changes the preview and any test matching it.
inline constexpr QLatin1StringView FieldEventNum = "[Event Numer]"_L1;
inline constexpr QLatin1StringView FieldEventName = "[Event Name]"_L1;
inline constexpr QLatin1StringView FieldClassDivision = "[Class Division]"_L1;
inline constexpr QLatin1StringView FieldSheetType = "[Sheet Type]"_L1;

} // namespace official::msg
