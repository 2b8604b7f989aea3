/*
 * Keeps a per-thread stack of procedure frames and copies it into each error when the error is
 * built. A ProcedureScope pushes its frame in the constructor and pops it in the destructor, so
 * nested scopes leave the stack in last-in, first-out order. Error stores a heading, then that
 * snapshot innermost first. OSQLERROR holds one error slot shared by all threads.
 */
#include "platform/error.h"

#include <vector>

namespace lodrix {

namespace {
thread_local std::vector<ProcedureFrame> procedureStack;
}

ProcedureScope::ProcedureScope(const char* name, int line)
{
    procedureStack.push_back({name, line});
}

ProcedureScope::~ProcedureScope()
{
    procedureStack.pop_back();
}

QStringList currentProcedureStack()
{
    QStringList out;
    for (auto it = procedureStack.rbegin(); it != procedureStack.rend(); ++it)
        out << QStringLiteral("%1 (%2)").arg(QString::fromUtf8(it->name)).arg(it->line);
    return out;
}

Error::Error(QString subsystem, QString description, ValueList args, int code)
    : subsystem_(std::move(subsystem)), description_(std::move(description)), args_(std::move(args)), code_(code)
{
    cargo_ << QStringLiteral("Pila de llamadas:");
    cargo_ << currentProcedureStack();
    // Built once here so that what() can hand out a pointer that stays valid for as long as the
    // Error lives.
    what_ = (subsystem_ + QStringLiteral(": ") + description_).toStdString();
}

QString Error::statement() const
{
    return args_.isEmpty() ? QString() : args_.first().toText();
}

std::optional<Error>& OSQLERROR()
{
    static std::optional<Error> last;
    return last;
}

}  // namespace lodrix
