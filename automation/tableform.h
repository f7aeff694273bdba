#pragma once

namespace lumaro {

// Where a timing table lives and in which form: the project's tables in the Sequence folder, or
// the day tables and sequences of the PC-side time control, kept in the working folder itself in
// the older form that the time control reads (sequence times as minutes and seconds).
enum class TableForm { Project, TimeControl };

}  // namespace lumaro
