#pragma once
// Finds one section of the EAN-128 profile and gives its data lines, the way
// the options, the code tables and the output layout read it.
//
// The header is searched from the start of the file as a run of fields: a
// field ends at a comma or a line end, one that begins with a double quote
// runs to the next double quote. The first field equal to the header (blanks
// at its ends dropped, any letter case) starts the section; what follows a
// comma on its line is the section's first line. The section ends at a
// normalised line that begins with "[" and ends with "]", or at the end of
// the file; of a repeated header only the first block counts.
#include <QString>
#include <QStringList>

namespace lotrix {

namespace ProfileSection {

// The normalised data lines of the section (blank lines and comment lines
// left out), in file order; nothing when the section is missing or the file
// cannot be read.
QStringList dataLines(const QString &path, const QString &header);

// A normalised line that ends a section.
bool isSectionEnd(const QString &normalised);

} // namespace ProfileSection

} // namespace lotrix
