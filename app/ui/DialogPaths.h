// File names chosen or typed in Qt's file dialogs, as the bytes of the file they name.
//
// A Linux file name is bytes. The suite carries names that are not UTF-8 through wide text with each such
// byte as U+DC00 + byte (win/codepage.h), but Qt cannot: it leaves such names out of its folder listings
// (and decodes a name it hands back as UTF-8, U+FFFD in place of such bytes). PathFromDialog matches each
// level of a chosen or typed path against what its folder holds, read as bytes, and gives back the true
// bytes: a typed '?' or U+FFFD stands for one byte that is not UTF-8 ("a?.tif" finds "a\xff.tif").
#pragma once

#include <QString>
#include <string>

namespace vtlocr {

// What the last level of a path names: an Open dialog a file that exists, a save dialog maybe a new one.
enum class LastLevel { kExisting, kMayBeNew };

// The chosen path in the suite's wide form. A level that exists as given is kept; one that does not is
// replaced by the one entry of its folder that matches it (the name Qt shows for it, or the name with '?'
// or U+FFFD for each byte that is not UTF-8); a level with no such entry or with several is kept as given,
// and so is a last level that may be new.
std::u16string PathFromDialog(const QString& chosen, LastLevel last = LastLevel::kExisting);

}  // namespace vtlocr
