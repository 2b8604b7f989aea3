// Updates Apunte in LibroIva, written with lower-case keywords and a double-quoted table name.
void f(Db& db) { db.Execute(u"update \"LibroIva\" set Apunte=?"_s); }
