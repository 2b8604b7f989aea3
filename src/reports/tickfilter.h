#pragma once
// The tick filter of statements: which tick marks ("Punteo") a line may
// carry to be listed. "*" is every line; "A" lines ticked A; "AB" A or B;
// "*-A" every line but those ticked A; a blank the unticked lines.

#include <QString>
#include <optional>

namespace lodrix {

struct LineCondition;

// The accepted marks, read left to right: before a "-" each character is
// added ("*" adds every letter and the blank), after it each character but
// "*" is taken out. Nothing when the filter is exactly "*".
std::optional<QString> tickMarks(const QString& filter);

// Adds "Punteo IN (...)" with each mark bound; no condition for "*".
void addTickCondition(LineCondition& condition, const QString& filter);

}  // namespace lodrix
