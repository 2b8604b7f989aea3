// UPDATE Diario SET Punteo='S' is what the books do for a tick.
/* DELETE FROM Cartera
 * INSERT INTO LibroIva */
void f(Db& db)
{
    db.QueryArray(QStringLiteral("SELECT Apunte FROM Diario WHERE Asiento=?"));
    db.Execute(QStringLiteral("UPDATE DiarioResumen SET Saldo=0"));
    db.Execute(QStringLiteral("INSERT INTO CarteraTmp SELECT * FROM Cartera"));
    updateCartera(db);
}
