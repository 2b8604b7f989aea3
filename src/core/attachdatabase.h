#pragma once
// Attaching another company file to a connection. The file name and the key
// are bound, so neither is ever part of a statement's text, nor of the error
// that reports it.

#include <QByteArray>
#include <QString>

namespace lodrix {

class SqliteDataSource;

// "ATTACH DATABASE ? AS " + alias + " KEY ?"; an empty key for a plain file.
// Throws Error when the file cannot be attached.
void attachDatabase(SqliteDataSource& db, const QString& fileName, const QString& alias, const QByteArray& key);

// Attaches a company file for a scope and detaches it on every path.
class AttachedCompany {
public:
    // The key is the installation's when the file is enciphered.
    AttachedCompany(SqliteDataSource& db, const QString& fileName, const QString& alias);
    ~AttachedCompany();
    AttachedCompany(const AttachedCompany&) = delete;
    AttachedCompany& operator=(const AttachedCompany&) = delete;

private:
    SqliteDataSource& db_;
    QString alias_;
};

}  // namespace lodrix
