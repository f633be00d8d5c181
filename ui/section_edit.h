// Time and date boxes that take a click then typed digits, as a user expects: the click chooses
// the section under it (the hours, the minutes, the day...) whole, so that what is typed next
// replaces it. Qt leaves the caret where the click fell, and digits typed before a section's
// digits make no time and are dropped.
#pragma once

class QDateTimeEdit;

// The behaviour above on `edit`, for the life of the box.
void SelectSectionOnClick(QDateTimeEdit* edit);
