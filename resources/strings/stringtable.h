#pragma once
// The numbered texts of the programs: captions, messages, titles, report
// captions and the job names of the transmission log. A text is returned
// exactly as stored, trailing blanks and line feeds included.
//
// The texts live in the *.txt files of this folder, one file per owning
// concern. Callers name a text through the constant its line gives, generated
// into "resources/strings/ids/<file>.h" (LoadResString(kStrAttention) after
// using namespace ulvo::strings::shell), so that a name without a text fails
// the build. A literal, LoadResString(65523), is checked by a test instead.
#include <QString>

#include <vector>

namespace ulvo {

// A number without a text is a programming error: the result is the visible
// marker "<<testo N mancante>>" and a warning is logged.
QString LoadResString(int number);
bool HasResString(int number);
// Every number of the table, ascending.
std::vector<int> ResStringNumbers();

// UlvoPatch's edition of the table: the common texts plus those that
// patch/*.txt adds or words differently.
QString LoadPatchResString(int number);
bool HasPatchResString(int number);

} // namespace ulvo
