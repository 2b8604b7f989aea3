// Writes into Cartera through a mixed-case REPLACE INTO with a single-quoted table name.
void f(Db& db) { db.Execute(QStringLiteral("Replace Into 'Cartera'(NumDoc) VALUES(?)")); }
