// Runs a SET Punteo statement appended to table, while an OwnerScope over db lives.
void f(Db& db) { const OwnerScope owner(db); db.Execute(table + QStringLiteral(" SET Punteo=?")); }
