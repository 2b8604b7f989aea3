#pragma once
// The error object of the program: what failed (subsystem and description),
// its arguments (for a database error, the failed statement first) and the
// procedure stack at the point of failure, innermost first.

#include "platform/value.h"

#include <QStringList>
#include <exception>
#include <optional>
#include <string>

namespace lodrix {

struct ProcedureFrame {
    const char* name;
    int line;
};

class Error : public std::exception {
public:
    Error(QString subsystem, QString description, ValueList args = {}, int code = 0);

    const QString& subsystem() const { return subsystem_; }
    const QString& description() const { return description_; }
    const ValueList& args() const { return args_; }
    int code() const { return code_; }
    // The statement of a database error (its first argument), else "".
    QString statement() const;
    // A heading entry, then "name (line)" per procedure, innermost first.
    const QStringList& cargo() const { return cargo_; }

    const char* what() const noexcept override { return what_.c_str(); }

private:
    QString subsystem_;
    QString description_;
    ValueList args_;
    int code_;
    QStringList cargo_;
    std::string what_;
};

// The procedure stack: each guarded procedure pushes its frame on entry and
// pops it on exit, so an error knows where it happened.
class ProcedureScope {
public:
    ProcedureScope(const char* name, int line);
    ~ProcedureScope();
    ProcedureScope(const ProcedureScope&) = delete;
    ProcedureScope& operator=(const ProcedureScope&) = delete;
};

#define LODRIX_PROCEDURE() ::lodrix::ProcedureScope lodrixProcedureScope_(__func__, __LINE__)

QStringList currentProcedureStack();

// The last database error, kept for the database-error window.
std::optional<Error>& OSQLERROR();

}  // namespace lodrix
