<?xml version="1.0" encoding="UTF-8"?>
<BALANCE>
  <TITULO>Cuenta de pérdidas y ganancias</TITULO>
  <NAME>Pérdidas y ganancias normal (PGC 2008)</NAME>
  <TIPO>PGC2008</TIPO>
  <!--
    Grants of a financial nature go to 14.c from account 7461, which both
    charts hold under 746; the rest of 746 is item 9.
  -->
  <FORMULA>
    EXISTENCIAS
    R2 = 700 + 701 + 702 + 703 + 704 - 706 - 708 - 709
    R3 = 705
    R1 = R2 + R3
    R4 = 71 - 6930 + 7930
    R5 = 73
    R7 = #0 - 600 + 6060 + 6080 + 6090 - 610
    R8 = #0 - 601 - 602 + 606 - 6060 + 608 - 6080 + 609 - 6090 - 611 - 612
    R9 = #0 - 607
    R10 = #0 - 693 + 6930 + 793 - 7930
    R6 = R7 + R8 + R9 + R10
    R12 = 75
    R13 = 740 + 747
    R11 = R12 + R13
    R15 = #0 - 640 - 641 - 645 + 6457
    R16 = #0 - 642 - 643 - 649
    R17 = #0 - 644 - 6457 + 7950 + 7957
    R14 = R15 + R16 + R17
    R19 = #0 - 62
    R20 = #0 - 631 - 634 + 636 + 639
    R21 = #0 - 650 - 694 - 695 + 794 + 7954
    R22 = #0 - 651 - 659
    R18 = R19 + R20 + R21 + R22
    R23 = #0 - 68
    R24 = 746 - 7461
    R25 = 795 - 7950 - 7954 - 7957
    R27 = #0 - 690 - 691 - 692 + 790 + 791 + 792
    R28 = #0 - 670 - 671 - 672 + 770 + 771 + 772
    R26 = R27 + R28
    R29 = 774
    R30 = #0 - 678 + 778
    R40 = 7600 + 7601
    R41 = 760 - 7600 - 7601
    R32 = R40 + R41
    R42 = 7610 + 7611 + 762000 + 762010 + 762100 + 762110
    R43 = 761 - 7610 - 7611 + 762 - 762000 - 762010 - 762100 - 762110 + 767 + 769
    R33 = R42 + R43
    R44 = 7461
    R31 = R32 + R33 + R44
    R45 = #0 - 6610 - 6611 - 6615 - 6616 - 6620 - 6621 - 6640 - 6641 - 6650 - 6651 - 6654 - 6655
    R46 = #0 - 661 + 6610 + 6611 + 6615 + 6616 - 662 + 6620 + 6621 - 664 + 6640 + 6641 - 665 + 6650 + 6651 + 6654 + 6655 - 669
    R47 = #0 - 660
    R34 = R45 + R46 + R47
    R48 = #0 - 663 + 6632 + 763 - 7632
    R49 = #0 - 6632 + 7632
    R35 = R48 + R49
    R36 = #0 - 668 + 768
    R50 = #0 - 696 - 697 - 698 - 699 + 796 + 797 + 798 + 799
    R51 = #0 - 666 - 667 - 673 - 675 + 766 + 773 + 775
    R37 = R50 + R51
    R38 = #0 - 630 - 633 + 638
    R39 = #0
    EXPLOTACION = R1 + R4 + R5 + R6 + R11 + R14 + R18 + R23 + R24 + R25 + R26 + R29 + R30
    FINANCIERO = R31 + R34 + R35 + R36 + R37
    ANTESIMPUESTOS = EXPLOTACION + FINANCIERO
    CONTINUADAS = ANTESIMPUESTOS + R38
    RESULTADO = CONTINUADAS + R39
  </FORMULA>
  <COLUMNA>
    <TITULO></TITULO>
    <ANCHO>60,14</ANCHO>
    <LINEA><TITULO>1. Importe neto de la cifra de negocios.</TITULO><FORMULA>R1</FORMULA>
      <LINEA><TITULO>a) Ventas.</TITULO><FORMULA>R2</FORMULA></LINEA>
      <LINEA><TITULO>b) Prestaciones de servicios.</TITULO><FORMULA>R3</FORMULA></LINEA>
    </LINEA>
    <LINEA><TITULO>2. Variación de existencias de productos terminados y en curso de fabricación.</TITULO><FORMULA>R4</FORMULA></LINEA>
    <LINEA><TITULO>3. Trabajos realizados por la empresa para su activo.</TITULO><FORMULA>R5</FORMULA></LINEA>
    <LINEA><TITULO>4. Aprovisionamientos.</TITULO><FORMULA>R6</FORMULA>
      <LINEA><TITULO>a) Consumo de mercaderías.</TITULO><FORMULA>R7</FORMULA></LINEA>
      <LINEA><TITULO>b) Consumo de materias primas y otras materias consumibles.</TITULO><FORMULA>R8</FORMULA></LINEA>
      <LINEA><TITULO>c) Trabajos realizados por otras empresas.</TITULO><FORMULA>R9</FORMULA></LINEA>
      <LINEA><TITULO>d) Deterioro de mercaderías, materias primas y otros aprovisionamientos.</TITULO><FORMULA>R10</FORMULA></LINEA>
    </LINEA>
    <LINEA><TITULO>5. Otros ingresos de explotación.</TITULO><FORMULA>R11</FORMULA>
      <LINEA><TITULO>a) Ingresos accesorios y otros de gestión corriente.</TITULO><FORMULA>R12</FORMULA></LINEA>
      <LINEA><TITULO>b) Subvenciones de explotación incorporadas al resultado del ejercicio.</TITULO><FORMULA>R13</FORMULA></LINEA>
    </LINEA>
    <LINEA><TITULO>6. Gastos de personal.</TITULO><FORMULA>R14</FORMULA>
      <LINEA><TITULO>a) Sueldos, salarios y asimilados.</TITULO><FORMULA>R15</FORMULA></LINEA>
      <LINEA><TITULO>b) Cargas sociales.</TITULO><FORMULA>R16</FORMULA></LINEA>
      <LINEA><TITULO>c) Provisiones.</TITULO><FORMULA>R17</FORMULA></LINEA>
    </LINEA>
    <LINEA><TITULO>7. Otros gastos de explotación.</TITULO><FORMULA>R18</FORMULA>
      <LINEA><TITULO>a) Servicios exteriores.</TITULO><FORMULA>R19</FORMULA></LINEA>
      <LINEA><TITULO>b) Tributos.</TITULO><FORMULA>R20</FORMULA></LINEA>
      <LINEA><TITULO>c) Pérdidas, deterioro y variación de provisiones por operaciones comerciales.</TITULO><FORMULA>R21</FORMULA></LINEA>
      <LINEA><TITULO>d) Otros gastos de gestión corriente.</TITULO><FORMULA>R22</FORMULA></LINEA>
    </LINEA>
    <LINEA><TITULO>8. Amortización del inmovilizado.</TITULO><FORMULA>R23</FORMULA></LINEA>
    <LINEA><TITULO>9. Imputación de subvenciones de inmovilizado no financiero y otras.</TITULO><FORMULA>R24</FORMULA></LINEA>
    <LINEA><TITULO>10. Excesos de provisiones.</TITULO><FORMULA>R25</FORMULA></LINEA>
    <LINEA><TITULO>11. Deterioro y resultado por enajenaciones del inmovilizado.</TITULO><FORMULA>R26</FORMULA>
      <LINEA><TITULO>a) Deterioros y pérdidas.</TITULO><FORMULA>R27</FORMULA></LINEA>
      <LINEA><TITULO>b) Resultados por enajenaciones y otras.</TITULO><FORMULA>R28</FORMULA></LINEA>
    </LINEA>
    <LINEA><TITULO>12. Diferencia negativa de combinaciones de negocio.</TITULO><FORMULA>R29</FORMULA></LINEA>
    <LINEA><TITULO>13. Otros resultados.</TITULO><FORMULA>R30</FORMULA></LINEA>
    <TOTAL><TITULO>A.1) RESULTADO DE EXPLOTACIÓN (1 + 2 + 3 + 4 + 5 + 6 + 7 + 8 + 9 + 10 + 11 + 12 + 13)</TITULO><FORMULA>EXPLOTACION</FORMULA></TOTAL>
    <GRUPO><TITULO>14. Ingresos financieros.</TITULO><FORMULA>R31</FORMULA>
      <LINEA><TITULO>a) De participaciones en instrumentos de patrimonio.</TITULO><FORMULA>R32</FORMULA>
        <LINEA><TITULO>a1) En empresas del grupo y asociadas.</TITULO><FORMULA>R40</FORMULA></LINEA>
        <LINEA><TITULO>a2) En terceros.</TITULO><FORMULA>R41</FORMULA></LINEA>
      </LINEA>
      <LINEA><TITULO>b) De valores negociables y otros instrumentos financieros.</TITULO><FORMULA>R33</FORMULA>
        <LINEA><TITULO>b1) De empresas del grupo y asociadas.</TITULO><FORMULA>R42</FORMULA></LINEA>
        <LINEA><TITULO>b2) De terceros.</TITULO><FORMULA>R43</FORMULA></LINEA>
      </LINEA>
      <LINEA><TITULO>c) Imputación de subvenciones, donaciones y legados de carácter financiero.</TITULO><FORMULA>R44</FORMULA></LINEA>
    </GRUPO>
    <LINEA><TITULO>15. Gastos financieros.</TITULO><FORMULA>R34</FORMULA>
      <LINEA><TITULO>a) Por deudas con empresas del grupo y asociadas.</TITULO><FORMULA>R45</FORMULA></LINEA>
      <LINEA><TITULO>b) Por deudas con terceros.</TITULO><FORMULA>R46</FORMULA></LINEA>
      <LINEA><TITULO>c) Por actualización de provisiones.</TITULO><FORMULA>R47</FORMULA></LINEA>
    </LINEA>
    <LINEA><TITULO>16. Variación de valor razonable en instrumentos financieros.</TITULO><FORMULA>R35</FORMULA>
      <LINEA><TITULO>a) Cartera de negociación y otros.</TITULO><FORMULA>R48</FORMULA></LINEA>
      <LINEA><TITULO>b) Imputación al resultado del ejercicio por activos financieros disponibles para la venta.</TITULO><FORMULA>R49</FORMULA></LINEA>
    </LINEA>
    <LINEA><TITULO>17. Diferencias de cambio.</TITULO><FORMULA>R36</FORMULA></LINEA>
    <LINEA><TITULO>18. Deterioro y resultado por enajenaciones de instrumentos financieros.</TITULO><FORMULA>R37</FORMULA>
      <LINEA><TITULO>a) Deterioros y pérdidas.</TITULO><FORMULA>R50</FORMULA></LINEA>
      <LINEA><TITULO>b) Resultados por enajenaciones y otras.</TITULO><FORMULA>R51</FORMULA></LINEA>
    </LINEA>
    <TOTAL><TITULO>A.2) RESULTADO FINANCIERO (14 + 15 + 16 + 17 + 18)</TITULO><FORMULA>FINANCIERO</FORMULA></TOTAL>
    <TOTAL><TITULO>A.3) RESULTADO ANTES DE IMPUESTOS (A.1 + A.2)</TITULO><FORMULA>ANTESIMPUESTOS</FORMULA></TOTAL>
    <LINEA><TITULO>19. Impuestos sobre beneficios.</TITULO><FORMULA>R38</FORMULA></LINEA>
    <TOTAL><TITULO>A.4) RESULTADO DEL EJERCICIO PROCEDENTE DE OPERACIONES CONTINUADAS (A.3 + 19)</TITULO><FORMULA>CONTINUADAS</FORMULA></TOTAL>
    <LINEA><TITULO>20. Resultado del ejercicio procedente de operaciones interrumpidas neto de impuestos.</TITULO><FORMULA>R39</FORMULA></LINEA>
    <TOTAL><TITULO>A.5) RESULTADO DEL EJERCICIO (A.4 + 20)</TITULO><FORMULA>RESULTADO</FORMULA></TOTAL>
  </COLUMNA>
</BALANCE>
