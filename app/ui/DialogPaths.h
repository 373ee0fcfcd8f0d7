// File names chosen in Qt's file dialogs, as the bytes of the file they name.
//
// A Linux file name is bytes. The suite carries names that are not UTF-8 through wide text with each such
// byte as U+DC00 + byte (win/codepage.h), but Qt lists a folder's names decoded as UTF-8 with U+FFFD in
// place of such bytes, so a name picked in a dialog no longer names its file. PathFromDialog matches each
// level of the chosen path against what its folder holds and gives back the true bytes.
#pragma once

#include <QString>
#include <string>

namespace vtlocr {

// The chosen path in the suite's wide form. A level that exists as given is kept; one that does not is
// replaced by the one entry of its folder that Qt shows under the same name; a level with no such entry
// (a new file in a save dialog) or with several is kept as given.
std::u16string PathFromDialog(const QString& chosen);

}  // namespace vtlocr
