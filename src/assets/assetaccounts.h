#pragma once
// The subaccounts of a fixed asset: the next free asset subaccount under a
// typed prefix of groups 20 to 22, and the depreciation and expense
// subaccounts proposed for it.

#include <QString>
#include <optional>

namespace lodrix {

class SqliteDataSource;

inline const QString kAssetAlreadyExists = QStringLiteral("¡Esta cuenta ya tiene una ficha de inmovilizado!");

// Whether the code belongs to groups 20, 21 or 22.
bool isAssetGroupCode(const QString& code);

struct AssetNumbering {
    enum class Outcome {
        NotApplicable,  // not a short asset code, or nothing under its prefix
        Numbered,       // `code` is the next subaccount under the prefix
        Full,           // the prefix's numbering reached 999999
    };
    Outcome outcome = Outcome::NotApplicable;
    QString code;
};

// A typed code of at most 4 characters of groups 20 to 22 is padded with
// "0" to 4 and numbered after the highest subaccount under it.
AssetNumbering nextAssetSubaccount(SqliteDataSource& db, const QString& typed);

// "28" + characters 2-3 of the asset code + its last 6 digits.
QString proposedDepreciationAccount(const QString& assetCode);
// "68" + character 2 of the asset code + "0000000".
QString proposedExpenseAccount(const QString& assetCode);

// Whether the subaccount has an asset row already.
bool hasAssetRecord(SqliteDataSource& db, const QString& code);
// The subaccount's title; none when it does not exist.
std::optional<QString> subaccountTitle(SqliteDataSource& db, const QString& code);

}  // namespace lodrix
