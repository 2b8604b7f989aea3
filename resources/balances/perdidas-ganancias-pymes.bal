<?xml version="1.0" encoding="UTF-8"?>
<BALANCE>
  <TITULO>Cuenta de pérdidas y ganancias de PYMES</TITULO>
  <NAME>Pérdidas y ganancias de PYMES (PGC 2008)</NAME>
  <TIPO>PYM2008</TIPO>
  <!--
    The small-company model of the 2008 plan as amended in 2016. The chart
    has no accounts of their own for item 18 "Otros ingresos y gastos de
    carácter financiero" (financial expenses capitalized, financial income
    from creditors' agreements, the rest): its formula is zero, to be given
    the accounts a company keeps for them. Grants of a financial nature go to
    13.a from account 7461, which both charts hold under 746; the rest of 746
    is item 9.
  -->
  <FORMULA>
    EXISTENCIAS
    R1 = 700 + 701 + 702 + 703 + 704 - 706 - 708 - 709 + 705
    R2 = 71 - 6930 + 7930
    R3 = 73
    R4 = #0 - 600 - 610 - 601 - 602 + 606 + 608 + 609 - 611 - 612 - 607 - 693 + 6930 + 793 - 7930
    R5 = 75 + 740 + 747
    R6 = #0 - 640 - 641 - 645 - 642 - 643 - 649 - 644 + 7950 + 7957
    R7 = #0 - 62 - 631 - 634 + 636 + 639 - 650 - 694 - 695 + 794 + 7954 - 651 - 659
    R8 = #0 - 68
    R9 = 746 - 7461
    R10 = 795 - 7950 - 7954 - 7957
    R11 = #0 - 690 - 691 - 692 + 790 + 791 + 792 - 670 - 671 - 672 + 770 + 771 + 772
    R12 = 774 - 678 + 778
    R21 = 7461
    R22 = 760 + 761 + 762 + 767 + 769
    R13 = R21 + R22
    R14 = #0 - 660 - 661 - 662 - 664 - 665 - 669
    R15 = #0 - 663 + 763
    R16 = #0 - 668 + 768
    R17 = #0 - 666 - 667 - 673 - 675 - 696 - 697 - 698 - 699 + 766 + 773 + 775 + 796 + 797 + 798 + 799
    R20 = #0
    R18 = R20
    R19 = #0 - 630 - 633 + 638
    EXPLOTACION = R1 + R2 + R3 + R4 + R5 + R6 + R7 + R8 + R9 + R10 + R11 + R12
    FINANCIERO = R13 + R14 + R15 + R16 + R17 + R18
    ANTESIMPUESTOS = EXPLOTACION + FINANCIERO
    RESULTADO = ANTESIMPUESTOS + R19
  </FORMULA>
  <COLUMNA>
    <TITULO></TITULO>
    <ANCHO>60,14</ANCHO>
    <LINEA><TITULO>1. Importe neto de la cifra de negocios.</TITULO><FORMULA>R1</FORMULA></LINEA>
    <LINEA><TITULO>2. Variación de existencias de productos terminados y en curso de fabricación.</TITULO><FORMULA>R2</FORMULA></LINEA>
    <LINEA><TITULO>3. Trabajos realizados por la empresa para su activo.</TITULO><FORMULA>R3</FORMULA></LINEA>
    <LINEA><TITULO>4. Aprovisionamientos.</TITULO><FORMULA>R4</FORMULA></LINEA>
    <LINEA><TITULO>5. Otros ingresos de explotación.</TITULO><FORMULA>R5</FORMULA></LINEA>
    <LINEA><TITULO>6. Gastos de personal.</TITULO><FORMULA>R6</FORMULA></LINEA>
    <LINEA><TITULO>7. Otros gastos de explotación.</TITULO><FORMULA>R7</FORMULA></LINEA>
    <LINEA><TITULO>8. Amortización del inmovilizado.</TITULO><FORMULA>R8</FORMULA></LINEA>
    <LINEA><TITULO>9. Imputación de subvenciones de inmovilizado no financiero y otras.</TITULO><FORMULA>R9</FORMULA></LINEA>
    <LINEA><TITULO>10. Excesos de provisiones.</TITULO><FORMULA>R10</FORMULA></LINEA>
    <LINEA><TITULO>11. Deterioro y resultado por enajenaciones del inmovilizado.</TITULO><FORMULA>R11</FORMULA></LINEA>
    <LINEA><TITULO>12. Otros resultados.</TITULO><FORMULA>R12</FORMULA></LINEA>
    <TOTAL><TITULO>A) RESULTADO DE EXPLOTACIÓN (1 + 2 + 3 + 4 + 5 + 6 + 7 + 8 + 9 + 10 + 11 + 12)</TITULO><FORMULA>EXPLOTACION</FORMULA></TOTAL>
    <GRUPO><TITULO>13. Ingresos financieros.</TITULO><FORMULA>R13</FORMULA>
      <LINEA><TITULO>a) Imputación de subvenciones, donaciones y legados de carácter financiero.</TITULO><FORMULA>R21</FORMULA></LINEA>
      <LINEA><TITULO>b) Otros ingresos financieros.</TITULO><FORMULA>R22</FORMULA></LINEA>
    </GRUPO>
    <LINEA><TITULO>14. Gastos financieros.</TITULO><FORMULA>R14</FORMULA></LINEA>
    <LINEA><TITULO>15. Variación de valor razonable en instrumentos financieros.</TITULO><FORMULA>R15</FORMULA></LINEA>
    <LINEA><TITULO>16. Diferencias de cambio.</TITULO><FORMULA>R16</FORMULA></LINEA>
    <LINEA><TITULO>17. Deterioro y resultado por enajenaciones de instrumentos financieros.</TITULO><FORMULA>R17</FORMULA></LINEA>
    <LINEA><TITULO>18. Otros ingresos y gastos de carácter financiero.</TITULO><FORMULA>R18</FORMULA>
      <LINEA><TITULO>a) Incorporación al activo de gastos financieros.</TITULO><FORMULA>#0</FORMULA></LINEA>
      <LINEA><TITULO>b) Ingresos financieros derivados de convenios de acreedores.</TITULO><FORMULA>#0</FORMULA></LINEA>
      <LINEA><TITULO>c) Resto de ingresos y gastos.</TITULO><FORMULA>R20</FORMULA></LINEA>
    </LINEA>
    <TOTAL><TITULO>B) RESULTADO FINANCIERO (13 + 14 + 15 + 16 + 17 + 18)</TITULO><FORMULA>FINANCIERO</FORMULA></TOTAL>
    <TOTAL><TITULO>C) RESULTADO ANTES DE IMPUESTOS (A + B)</TITULO><FORMULA>ANTESIMPUESTOS</FORMULA></TOTAL>
    <LINEA><TITULO>19. Impuestos sobre beneficios.</TITULO><FORMULA>R19</FORMULA></LINEA>
    <TOTAL><TITULO>D) RESULTADO DEL EJERCICIO (C + 19)</TITULO><FORMULA>RESULTADO</FORMULA></TOTAL>
  </COLUMNA>
</BALANCE>
