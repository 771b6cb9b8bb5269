#pragma once
// A full product send of a T422 department counts every live product of it
// as changed. Rather than write every row of the department pending before
// the driver runs and clear it again after, the send notes the department in
// T422FullSend, committed before the driver runs: its selections read the
// note as "pending", a send that ends well drops it with its own marks, and
// one that does not settles it, marking pending each row the note stands
// for. A program stopped meanwhile leaves the note behind, and every opening
// of the data database settles it first, so that no reader ever sees it.
namespace ulvo {

class Database;

// The rows of a noted department that the note counts as pending, besides
// those already pending (fEdit 1); columns unqualified, of Plu.
#define ULVO_FULL_SEND_ROW "fAttivo = 0 AND fEdit <> 1 AND COALESCE(fEditSubPlu, 0) <> 3"

namespace FullSendMark {

// Marks pending the rows of every noted department and drops the notes, in
// one transaction; nothing to do when none is noted. Throws DbError.
void settle(Database &db);

} // namespace FullSendMark
} // namespace ulvo
