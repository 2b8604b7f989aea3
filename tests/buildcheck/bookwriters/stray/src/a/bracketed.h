/* Holds a statement deleting PagosIva rows by Registro, its table name bracket-quoted. */
inline const char* kSql = "DELETE FROM [PagosIva] WHERE Registro=?";
