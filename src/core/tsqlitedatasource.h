#pragma once
// The program's connection to a company file: detects whether the file is
// enciphered, and enciphers a plain file with the installation's key.

#include "platform/sqlitedatasource.h"

#include <memory>

namespace lodrix {

class TSQLITEDATASOURCE : public SqliteDataSource {
public:
    // A plain SQLite file begins with these 15 characters.
    static constexpr const char* kPlainHeader = "SQLite format 3";

    TSQLITEDATASOURCE();
    ~TSQLITEDATASOURCE() override;

    // Detects the cipher, then connects (creating a missing file).
    bool CONNECT(const QString& fileName);
    void Disconnect() override;
    bool ENCRYPT();
    bool LENCRYPTED = false;
    const QString& CDATABASE() const { return connectionText(); }

    // The dataset, or none when it does not open. Failing statements throw.
    std::unique_ptr<SqliteDataset> OPENTABLE(const QString& tableOrStatement, const ValueList& params = {});
    std::unique_ptr<SqliteDataset> OPENQUERY(const QString& statement, const ValueList& params = {});

    // Whether the file is enciphered by the header test: a missing file is
    // plain; an empty or short one counts as enciphered.
    static bool isEnciphered(const QString& fileName);
    // Whether a connection of this process has the file open.
    static bool isConnected(const QString& fileName);

private:
    // A plain file whose enciphering was cut short: page 1 is enciphered
    // while its journal still holds the plain pages.
    static bool isHalfEnciphered(const QString& fileName);
    bool recoverHalfEnciphered(const QString& fileName);
    void registerConnection();

    QString registeredPath_;
};

// The 16-character database key: an installation setting with a built-in default.
QByteArray databaseKey();
// Why the key setting cannot be used (it is not 16 characters), or "".
QString databaseKeyProblem();
// The page cache of each company connection in MB: an installation setting;
// the data source's default when it is missing or not a positive number.
int databasePageCacheMB();

}  // namespace lodrix
