#pragma once
// The data files of the returns are written through a temporary file and
// committed only when the whole walk ended: a cancelled or failed export
// leaves no file at the target name, and an older one stays as it was.

#include <QSaveFile>
#include <QString>

namespace lodrix {

struct ExportOutcome {
    enum Status { Written, Cancelled, Failed, Empty };
    Status status = Failed;
    QString message;  // what to tell the user (the success text when written)
    bool written() const { return status == Written; }
};

inline const QString kExportCancelled = QStringLiteral("Exportación cancelada.");

class ExportFile {
public:
    explicit ExportFile(const QString& path);
    // Creates the folder when missing and opens the temporary file.
    bool open();
    bool write(const QByteArray& bytes);
    // Replaces the target; false when it could not.
    bool commit();
    // "No se ha podido crear el fichero <path>: <reason>".
    QString failure() const;

private:
    QString path_;
    QSaveFile file_;
    QString reason_;
};

// The outcome of an export that stopped on an error.
ExportOutcome exportFailed(const QString& message);
ExportOutcome exportCancelled();

}  // namespace lodrix
