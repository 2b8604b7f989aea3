#pragma once
// The advanced search of the chart lists ("Búsqueda avanzada") and the
// positioning by a typed character, without the window.

#include "platform/value.h"

#include <QList>
#include <QString>

namespace lodrix {

class SqliteDataSource;
class SqliteDataset;

struct ListSearchFields {
    QString fromCode;       // "Código mayor o igual que"
    QString toCode;         // "y menor o igual que"
    QString titleBegins;    // "Título empieza por"
    QString titleContains;  // "Y contiene"
    QString codeColumn = QStringLiteral("Codigo");
    QString textColumn = QStringLiteral("Titulo");
};

// A condition on the code and text columns with its values bound.
struct SqlCondition {
    QString text;
    ValueList params;
    bool isEmpty() const { return text.isEmpty(); }
};

// The filled fields only, joined with " AND "; titles compared in upper case.
SqlCondition searchCondition(const ListSearchFields& fields);

// The rows of a list that matched a search, in the list's order, and how
// far "&Siguiente" has gone through them.
class ListSearch {
public:
    // Runs the condition on the list's table once; false when nothing matched.
    bool run(SqliteDataSource& db, const SqliteDataset& rows, const SqlCondition& condition);
    // The position (1-based) of the next match, 0 when none is left.
    int next();
    void clear() { matches_.clear(); reached_ = 0; }
    bool hasMore() const { return reached_ < matches_.size(); }

private:
    QList<int> matches_;
    qsizetype reached_ = 0;
};

// The first row (1-based) whose upper-cased field is at or after the
// upper-cased character; 0 when none is.
int firstRowFrom(const SqliteDataset& rows, const QString& field, QChar typed);

}  // namespace lodrix
