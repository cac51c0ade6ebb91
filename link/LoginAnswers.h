// Reading the login's answers: the working year, the definitions and start
// commands, and the forms list that fills `FormsRegistry`.
#pragma once

#include <string>
#include <vector>

namespace qdm {

class Session;

// The server's answer to the bare "E" between two batched commands: where a
// batch's combined answer is cut into sections.
std::string SectionBreak();

// The definitions of the users' section Text into the session's `Aliases`
// (from row 0); its start commands ("N:" lines, at most 100) in order.
std::vector<std::string> ReadDefinitionLines(Session &S, std::string Text);

// The forms list and the chart's names, from the 1-based position Pos of
// Answer on, appended to `FormsRegistry` until it is full.
void ReadServerFormsList(Session &S, const std::string &Answer, int Pos);

} // namespace qdm
