<?xml version="1.0" encoding="UTF-8"?>
<BALANCE>
  <TITULO>Balance normal</TITULO>
  <NAME>Balance normal (PGC 2008)</NAME>
  <TIPO>PGC2008</TIPO>
  <!--
    The lines follow the model balance sheet of the 2008 plan as amended in
    2016, account by account. Accounts of other related parties (codes that
    end in 5) go with third parties, not with group and associated companies.
    Accounts whose line depends on their balance (550, 551, 554, 5523, 5524,
    the rest of 552, and the banks 572 to 575) are taken as a whole account:
    the formula language reads account balances, so subaccounts of one such
    account with opposite balances are netted there instead of each going to
    its own side, as the model would have them. The capitalization reserve
    is account 1146, which both charts hold under 114.
  -->
  <FORMULA>
    EXISTENCIAS
    SALDO550 = 550
    DEU550 = ¿SALDO550 &gt; #0, SALDO550, #0?
    ACR550 = ¿SALDO550 &lt; #0, #0 - SALDO550, #0?
    SALDO551 = 551
    DEU551 = ¿SALDO551 &gt; #0, SALDO551, #0?
    ACR551 = ¿SALDO551 &lt; #0, #0 - SALDO551, #0?
    SALDO5523 = 5523
    DEU5523 = ¿SALDO5523 &gt; #0, SALDO5523, #0?
    ACR5523 = ¿SALDO5523 &lt; #0, #0 - SALDO5523, #0?
    SALDO5524 = 5524
    DEU5524 = ¿SALDO5524 &gt; #0, SALDO5524, #0?
    ACR5524 = ¿SALDO5524 &lt; #0, #0 - SALDO5524, #0?
    SALDO5525 = 552 - 5523 - 5524
    DEU5525 = ¿SALDO5525 &gt; #0, SALDO5525, #0?
    ACR5525 = ¿SALDO5525 &lt; #0, #0 - SALDO5525, #0?
    SALDO554 = 554
    DEU554 = ¿SALDO554 &gt; #0, SALDO554, #0?
    ACR554 = ¿SALDO554 &lt; #0, #0 - SALDO554, #0?
    SALDO572 = 572
    DEU572 = ¿SALDO572 &gt; #0, SALDO572, #0?
    ACR572 = ¿SALDO572 &lt; #0, #0 - SALDO572, #0?
    SALDO573 = 573
    DEU573 = ¿SALDO573 &gt; #0, SALDO573, #0?
    ACR573 = ¿SALDO573 &lt; #0, #0 - SALDO573, #0?
    SALDO574 = 574
    DEU574 = ¿SALDO574 &gt; #0, SALDO574, #0?
    ACR574 = ¿SALDO574 &lt; #0, #0 - SALDO574, #0?
    SALDO575 = 575
    DEU575 = ¿SALDO575 &gt; #0, SALDO575, #0?
    ACR575 = ¿SALDO575 &lt; #0, #0 - SALDO575, #0?
    A3 = 201 - 2801 - 2901
    A4 = 202 - 2802 - 2902
    A5 = 203 - 2803 - 2903
    A6 = 204 - 2804 - 2904
    A7 = 206 - 2806 - 2906
    A8 = 200 - 2800 - 2900
    A9 = 205 + 209 - 280 + 2800 + 2801 + 2802 + 2803 + 2804 + 2806 - 290 + 2900 + 2901 + 2902 + 2903 + 2904 + 2906
    A2 = A3 + A4 + A5 + A6 + A7 + A8 + A9
    A11 = 210 + 211 - 2811 - 2910 - 2911
    A12 = 212 + 213 + 214 + 215 + 216 + 217 + 218 + 219 - 281 + 2811 - 291 + 2910 + 2911
    A13 = 23
    A10 = A11 + A12 + A13
    A15 = 220 - 2920
    A16 = 221 - 282 - 292 + 2920
    A14 = A15 + A16
    A18 = 240 - 2405 - 249 + 2495 - 293 + 2935
    A19 = 242 - 2425 - 295 + 2955
    A20 = 241 - 2415 - 294 + 2945
    A21 = #0
    A22 = #0
    A64 = #0
    A17 = A18 + A19 + A20 + A21 + A22 + A64
    A24 = 250 - 259 - 296 + 2405 - 2495 - 2935
    A25 = 252 + 253 + 254 - 298 + 2425 - 2955
    A26 = 251 - 297 + 2415 - 2945
    A27 = 255
    A28 = 258 + 26
    A65 = 257
    A23 = A24 + A25 + A26 + A27 + A28 + A65
    A29 = 474
    A30 = #0
    A1 = A2 + A10 + A14 + A17 + A23 + A29 + A30
    A32 = 580 + 581 + 582 + 583 + 584 - 599
    A34 = 30 - 390
    A35 = 31 + 32 - 391 - 392
    A36 = 33 + 34 - 393 - 394
    A37 = 35 - 395
    A38 = 36 - 396
    A39 = 407
    A33 = A34 + A35 + A36 + A37 + A38 + A39
    A41 = 430 + 431 + 432 + 435 + 436 - 437 - 490 - 493 + 4933 + 4934
    A42 = 433 + 434 - 4933 - 4934
    A43 = 44 + 5531 + 5533
    A44 = 460 + 544
    A45 = 4709
    A46 = 470 - 4709 + 471 + 472 + 473
    A47 = 558 - 5585
    A40 = A41 + A42 + A43 + A44 + A45 + A46 + A47
    A49 = 530 - 5305 - 539 + 5395 - 593 + 5935
    A50 = 532 - 5325 + 534 - 5345 - 595 + 5955
    A51 = 531 - 5315 + 533 - 5335 - 594 + 5945
    A52 = #0
    A53 = 535 - 5355 + DEU5523 + DEU5524
    A48 = A49 + A50 + A51 + A52 + A53
    A55 = 540 - 549 - 596 + 5305 - 5395 - 5935
    A56 = 542 + 543 + 547 - 598 + 5325 + 5345 - 5955
    A57 = 541 + 546 - 597 + 5315 + 5335 - 5945
    A58 = 5590 + 5593
    A59 = 5355 + 545 + 548 + 565 + 566 + DEU550 + DEU551 + DEU5525 + DEU554 - 590
    A54 = A55 + A56 + A57 + A58 + A59
    A60 = 480 + 567
    A62 = 570 + 571 + DEU572 + DEU573 + DEU574 + DEU575
    A63 = 576
    A61 = A62 + A63
    A31 = A32 + A33 + A40 + A48 + A54 + A60 + A61
    P4 = 100 + 101 + 102
    P5 = #0 - 103 + 1034 - 104 + 1044
    P3 = P4 + P5
    P6 = 110
    P8 = 112 + 1141
    P9 = 113 + 114 - 1141 - 1146 + 115 + 119
    P62 = 1146
    P7 = P8 + P9 + P62
    P10 = #0 - 108 - 109
    P12 = 120
    P13 = #0 - 121
    P11 = P12 + P13
    P14 = 118
    P15 = 129
    P16 = #0 - 557
    P17 = 111
    P2 = P3 + P6 + P7 + P10 + P11 + P14 + P15 + P16 + P17
    P19 = 133
    P20 = 134
    P21 = 136
    P22 = 135
    P23 = 137
    P18 = P19 + P20 + P21 + P22 + P23
    P24 = 130 + 131 + 132
    P1 = P2 + P18 + P24
    P27 = 140
    P28 = 145
    P29 = 146
    P30 = 141 + 142 + 143 + 147
    P26 = P27 + P28 + P29 + P30
    P32 = 177 + 178 + 179
    P33 = 170 + 1605
    P34 = 174 + 1625
    P35 = 176
    P36 = 171 + 172 + 173 + 175 + 180 + 185 + 189 + 1615 + 1635
    P31 = P32 + P33 + P34 + P35 + P36
    P37 = 160 - 1605 + 161 - 1615 + 162 - 1625 + 163 - 1635
    P38 = 479
    P39 = 181
    P40 = #0
    P41 = 15 - 5585
    P25 = P26 + P31 + P37 + P38 + P39 + P40 + P41
    P43 = 585 + 586 + 587 + 588 + 589
    P44 = 499 + 529
    P46 = 500 + 501 + 505 + 506
    P47 = 520 + 527 + 5105 + ACR572 + ACR573 + ACR574 + ACR575
    P48 = 524 + 5125
    P49 = 5595 + 5598
    P50 = 194 - 190 - 192 - 1034 - 1044 + 509 + 5115 + 5135 + 5145 + 521 + 522 + 523 + 525 + 526 + 528 + 5530 + 5532 + 555 + 556 - 5563 - 5564 + 560 + 561 + 569 + ACR550 + ACR551 + ACR5525 + ACR554
    P45 = P46 + P47 + P48 + P49 + P50
    P51 = 51 - 5105 - 5115 - 5125 - 5135 - 5145 + 5563 + 5564 + ACR5523 + ACR5524
    P53 = 400 + 401 + 405 - 406
    P54 = 403 + 404
    P55 = 41
    P56 = 465 + 466
    P57 = 4752
    P58 = 475 - 4752 + 476 + 477
    P59 = 438
    P52 = P53 + P54 + P55 + P56 + P57 + P58 + P59
    P60 = 485 + 568
    P61 = 502 + 507 + 199 - 195 - 197
    P42 = P43 + P44 + P45 + P51 + P52 + P60 + P61
  </FORMULA>
  <COLUMNA>
    <TITULO>ACTIVO</TITULO>
    <ANCHO>60,14</ANCHO>
    <GRUPO><TITULO>A) ACTIVO NO CORRIENTE</TITULO><FORMULA>A1</FORMULA>
      <LINEA><TITULO>I. Inmovilizado intangible.</TITULO><FORMULA>A2</FORMULA>
        <LINEA><TITULO>1. Desarrollo.</TITULO><FORMULA>A3</FORMULA></LINEA>
        <LINEA><TITULO>2. Concesiones.</TITULO><FORMULA>A4</FORMULA></LINEA>
        <LINEA><TITULO>3. Patentes, licencias, marcas y similares.</TITULO><FORMULA>A5</FORMULA></LINEA>
        <LINEA><TITULO>4. Fondo de comercio.</TITULO><FORMULA>A6</FORMULA></LINEA>
        <LINEA><TITULO>5. Aplicaciones informáticas.</TITULO><FORMULA>A7</FORMULA></LINEA>
        <LINEA><TITULO>6. Investigación.</TITULO><FORMULA>A8</FORMULA></LINEA>
        <LINEA><TITULO>7. Otro inmovilizado intangible.</TITULO><FORMULA>A9</FORMULA></LINEA>
      </LINEA>
      <LINEA><TITULO>II. Inmovilizado material.</TITULO><FORMULA>A10</FORMULA>
        <LINEA><TITULO>1. Terrenos y construcciones.</TITULO><FORMULA>A11</FORMULA></LINEA>
        <LINEA><TITULO>2. Instalaciones técnicas y otro inmovilizado material.</TITULO><FORMULA>A12</FORMULA></LINEA>
        <LINEA><TITULO>3. Inmovilizado en curso y anticipos.</TITULO><FORMULA>A13</FORMULA></LINEA>
      </LINEA>
      <LINEA><TITULO>III. Inversiones inmobiliarias.</TITULO><FORMULA>A14</FORMULA>
        <LINEA><TITULO>1. Terrenos.</TITULO><FORMULA>A15</FORMULA></LINEA>
        <LINEA><TITULO>2. Construcciones.</TITULO><FORMULA>A16</FORMULA></LINEA>
      </LINEA>
      <LINEA><TITULO>IV. Inversiones en empresas del grupo y asociadas a largo plazo.</TITULO><FORMULA>A17</FORMULA>
        <LINEA><TITULO>1. Instrumentos de patrimonio.</TITULO><FORMULA>A18</FORMULA></LINEA>
        <LINEA><TITULO>2. Créditos a empresas.</TITULO><FORMULA>A19</FORMULA></LINEA>
        <LINEA><TITULO>3. Valores representativos de deuda.</TITULO><FORMULA>A20</FORMULA></LINEA>
        <LINEA><TITULO>4. Derivados.</TITULO><FORMULA>A21</FORMULA></LINEA>
        <LINEA><TITULO>5. Otros activos financieros.</TITULO><FORMULA>A22</FORMULA></LINEA>
        <LINEA><TITULO>6. Otras inversiones.</TITULO><FORMULA>A64</FORMULA></LINEA>
      </LINEA>
      <LINEA><TITULO>V. Inversiones financieras a largo plazo.</TITULO><FORMULA>A23</FORMULA>
        <LINEA><TITULO>1. Instrumentos de patrimonio.</TITULO><FORMULA>A24</FORMULA></LINEA>
        <LINEA><TITULO>2. Créditos a terceros.</TITULO><FORMULA>A25</FORMULA></LINEA>
        <LINEA><TITULO>3. Valores representativos de deuda.</TITULO><FORMULA>A26</FORMULA></LINEA>
        <LINEA><TITULO>4. Derivados.</TITULO><FORMULA>A27</FORMULA></LINEA>
        <LINEA><TITULO>5. Otros activos financieros.</TITULO><FORMULA>A28</FORMULA></LINEA>
        <LINEA><TITULO>6. Otras inversiones.</TITULO><FORMULA>A65</FORMULA></LINEA>
      </LINEA>
      <LINEA><TITULO>VI. Activos por impuesto diferido.</TITULO><FORMULA>A29</FORMULA></LINEA>
      <LINEA><TITULO>VII. Deudores comerciales no corrientes.</TITULO><FORMULA>A30</FORMULA></LINEA>
    </GRUPO>
    <GRUPO><TITULO>B) ACTIVO CORRIENTE</TITULO><FORMULA>A31</FORMULA>
      <LINEA><TITULO>I. Activos no corrientes mantenidos para la venta.</TITULO><FORMULA>A32</FORMULA></LINEA>
      <LINEA><TITULO>II. Existencias.</TITULO><FORMULA>A33</FORMULA>
        <LINEA><TITULO>1. Comerciales.</TITULO><FORMULA>A34</FORMULA></LINEA>
        <LINEA><TITULO>2. Materias primas y otros aprovisionamientos.</TITULO><FORMULA>A35</FORMULA></LINEA>
        <LINEA><TITULO>3. Productos en curso.</TITULO><FORMULA>A36</FORMULA></LINEA>
        <LINEA><TITULO>4. Productos terminados.</TITULO><FORMULA>A37</FORMULA></LINEA>
        <LINEA><TITULO>5. Subproductos, residuos y materiales recuperados.</TITULO><FORMULA>A38</FORMULA></LINEA>
        <LINEA><TITULO>6. Anticipos a proveedores.</TITULO><FORMULA>A39</FORMULA></LINEA>
      </LINEA>
      <LINEA><TITULO>III. Deudores comerciales y otras cuentas a cobrar.</TITULO><FORMULA>A40</FORMULA>
        <LINEA><TITULO>1. Clientes por ventas y prestaciones de servicios.</TITULO><FORMULA>A41</FORMULA></LINEA>
        <LINEA><TITULO>2. Clientes, empresas del grupo y asociadas.</TITULO><FORMULA>A42</FORMULA></LINEA>
        <LINEA><TITULO>3. Deudores varios.</TITULO><FORMULA>A43</FORMULA></LINEA>
        <LINEA><TITULO>4. Personal.</TITULO><FORMULA>A44</FORMULA></LINEA>
        <LINEA><TITULO>5. Activos por impuesto corriente.</TITULO><FORMULA>A45</FORMULA></LINEA>
        <LINEA><TITULO>6. Otros créditos con las Administraciones Públicas.</TITULO><FORMULA>A46</FORMULA></LINEA>
        <LINEA><TITULO>7. Accionistas (socios) por desembolsos exigidos.</TITULO><FORMULA>A47</FORMULA></LINEA>
      </LINEA>
      <LINEA><TITULO>IV. Inversiones en empresas del grupo y asociadas a corto plazo.</TITULO><FORMULA>A48</FORMULA>
        <LINEA><TITULO>1. Instrumentos de patrimonio.</TITULO><FORMULA>A49</FORMULA></LINEA>
        <LINEA><TITULO>2. Créditos a empresas.</TITULO><FORMULA>A50</FORMULA></LINEA>
        <LINEA><TITULO>3. Valores representativos de deuda.</TITULO><FORMULA>A51</FORMULA></LINEA>
        <LINEA><TITULO>4. Derivados.</TITULO><FORMULA>A52</FORMULA></LINEA>
        <LINEA><TITULO>5. Otros activos financieros.</TITULO><FORMULA>A53</FORMULA></LINEA>
      </LINEA>
      <LINEA><TITULO>V. Inversiones financieras a corto plazo.</TITULO><FORMULA>A54</FORMULA>
        <LINEA><TITULO>1. Instrumentos de patrimonio.</TITULO><FORMULA>A55</FORMULA></LINEA>
        <LINEA><TITULO>2. Créditos a empresas.</TITULO><FORMULA>A56</FORMULA></LINEA>
        <LINEA><TITULO>3. Valores representativos de deuda.</TITULO><FORMULA>A57</FORMULA></LINEA>
        <LINEA><TITULO>4. Derivados.</TITULO><FORMULA>A58</FORMULA></LINEA>
        <LINEA><TITULO>5. Otros activos financieros.</TITULO><FORMULA>A59</FORMULA></LINEA>
      </LINEA>
      <LINEA><TITULO>VI. Periodificaciones a corto plazo.</TITULO><FORMULA>A60</FORMULA></LINEA>
      <LINEA><TITULO>VII. Efectivo y otros activos líquidos equivalentes.</TITULO><FORMULA>A61</FORMULA>
        <LINEA><TITULO>1. Tesorería.</TITULO><FORMULA>A62</FORMULA></LINEA>
        <LINEA><TITULO>2. Otros activos líquidos equivalentes.</TITULO><FORMULA>A63</FORMULA></LINEA>
      </LINEA>
    </GRUPO>
    <TOTAL><TITULO>TOTAL ACTIVO (A + B)</TITULO><FORMULA>A1 + A31</FORMULA></TOTAL>
  </COLUMNA>
  <COLUMNA>
    <TITULO>PATRIMONIO NETO Y PASIVO</TITULO>
    <ANCHO>60,14</ANCHO>
    <GRUPO><TITULO>A) PATRIMONIO NETO</TITULO><FORMULA>P1</FORMULA>
      <LINEA><TITULO>A-1) Fondos propios.</TITULO><FORMULA>P2</FORMULA>
        <LINEA><TITULO>I. Capital.</TITULO><FORMULA>P3</FORMULA>
          <LINEA><TITULO>1. Capital escriturado.</TITULO><FORMULA>P4</FORMULA></LINEA>
          <LINEA><TITULO>2. (Capital no exigido).</TITULO><FORMULA>P5</FORMULA></LINEA>
        </LINEA>
        <LINEA><TITULO>II. Prima de emisión.</TITULO><FORMULA>P6</FORMULA></LINEA>
        <LINEA><TITULO>III. Reservas.</TITULO><FORMULA>P7</FORMULA>
          <LINEA><TITULO>1. Legal y estatutarias.</TITULO><FORMULA>P8</FORMULA></LINEA>
          <LINEA><TITULO>2. Otras reservas.</TITULO><FORMULA>P9</FORMULA></LINEA>
          <LINEA><TITULO>3. Reserva de capitalización.</TITULO><FORMULA>P62</FORMULA></LINEA>
        </LINEA>
        <LINEA><TITULO>IV. (Acciones y participaciones en patrimonio propias).</TITULO><FORMULA>P10</FORMULA></LINEA>
        <LINEA><TITULO>V. Resultados de ejercicios anteriores.</TITULO><FORMULA>P11</FORMULA>
          <LINEA><TITULO>1. Remanente.</TITULO><FORMULA>P12</FORMULA></LINEA>
          <LINEA><TITULO>2. (Resultados negativos de ejercicios anteriores).</TITULO><FORMULA>P13</FORMULA></LINEA>
        </LINEA>
        <LINEA><TITULO>VI. Otras aportaciones de socios.</TITULO><FORMULA>P14</FORMULA></LINEA>
        <LINEA><TITULO>VII. Resultado del ejercicio.</TITULO><FORMULA>P15</FORMULA></LINEA>
        <LINEA><TITULO>VIII. (Dividendo a cuenta).</TITULO><FORMULA>P16</FORMULA></LINEA>
        <LINEA><TITULO>IX. Otros instrumentos de patrimonio neto.</TITULO><FORMULA>P17</FORMULA></LINEA>
      </LINEA>
      <LINEA><TITULO>A-2) Ajustes por cambios de valor.</TITULO><FORMULA>P18</FORMULA>
        <LINEA><TITULO>I. Activos financieros disponibles para la venta.</TITULO><FORMULA>P19</FORMULA></LINEA>
        <LINEA><TITULO>II. Operaciones de cobertura.</TITULO><FORMULA>P20</FORMULA></LINEA>
        <LINEA><TITULO>III. Activos no corrientes y pasivos vinculados, mantenidos para la venta.</TITULO><FORMULA>P21</FORMULA></LINEA>
        <LINEA><TITULO>IV. Diferencia de conversión.</TITULO><FORMULA>P22</FORMULA></LINEA>
        <LINEA><TITULO>V. Otros.</TITULO><FORMULA>P23</FORMULA></LINEA>
      </LINEA>
      <LINEA><TITULO>A-3) Subvenciones, donaciones y legados recibidos.</TITULO><FORMULA>P24</FORMULA></LINEA>
    </GRUPO>
    <GRUPO><TITULO>B) PASIVO NO CORRIENTE</TITULO><FORMULA>P25</FORMULA>
      <LINEA><TITULO>I. Provisiones a largo plazo.</TITULO><FORMULA>P26</FORMULA>
        <LINEA><TITULO>1. Obligaciones por prestaciones a largo plazo al personal.</TITULO><FORMULA>P27</FORMULA></LINEA>
        <LINEA><TITULO>2. Actuaciones medioambientales.</TITULO><FORMULA>P28</FORMULA></LINEA>
        <LINEA><TITULO>3. Provisiones por reestructuración.</TITULO><FORMULA>P29</FORMULA></LINEA>
        <LINEA><TITULO>4. Otras provisiones.</TITULO><FORMULA>P30</FORMULA></LINEA>
      </LINEA>
      <LINEA><TITULO>II. Deudas a largo plazo.</TITULO><FORMULA>P31</FORMULA>
        <LINEA><TITULO>1. Obligaciones y otros valores negociables.</TITULO><FORMULA>P32</FORMULA></LINEA>
        <LINEA><TITULO>2. Deudas con entidades de crédito.</TITULO><FORMULA>P33</FORMULA></LINEA>
        <LINEA><TITULO>3. Acreedores por arrendamiento financiero.</TITULO><FORMULA>P34</FORMULA></LINEA>
        <LINEA><TITULO>4. Derivados.</TITULO><FORMULA>P35</FORMULA></LINEA>
        <LINEA><TITULO>5. Otros pasivos financieros.</TITULO><FORMULA>P36</FORMULA></LINEA>
      </LINEA>
      <LINEA><TITULO>III. Deudas con empresas del grupo y asociadas a largo plazo.</TITULO><FORMULA>P37</FORMULA></LINEA>
      <LINEA><TITULO>IV. Pasivos por impuesto diferido.</TITULO><FORMULA>P38</FORMULA></LINEA>
      <LINEA><TITULO>V. Periodificaciones a largo plazo.</TITULO><FORMULA>P39</FORMULA></LINEA>
      <LINEA><TITULO>VI. Acreedores comerciales no corrientes.</TITULO><FORMULA>P40</FORMULA></LINEA>
      <LINEA><TITULO>VII. Deuda con características especiales a largo plazo.</TITULO><FORMULA>P41</FORMULA></LINEA>
    </GRUPO>
    <GRUPO><TITULO>C) PASIVO CORRIENTE</TITULO><FORMULA>P42</FORMULA>
      <LINEA><TITULO>I. Pasivos vinculados con activos no corrientes mantenidos para la venta.</TITULO><FORMULA>P43</FORMULA></LINEA>
      <LINEA><TITULO>II. Provisiones a corto plazo.</TITULO><FORMULA>P44</FORMULA></LINEA>
      <LINEA><TITULO>III. Deudas a corto plazo.</TITULO><FORMULA>P45</FORMULA>
        <LINEA><TITULO>1. Obligaciones y otros valores negociables.</TITULO><FORMULA>P46</FORMULA></LINEA>
        <LINEA><TITULO>2. Deudas con entidades de crédito.</TITULO><FORMULA>P47</FORMULA></LINEA>
        <LINEA><TITULO>3. Acreedores por arrendamiento financiero.</TITULO><FORMULA>P48</FORMULA></LINEA>
        <LINEA><TITULO>4. Derivados.</TITULO><FORMULA>P49</FORMULA></LINEA>
        <LINEA><TITULO>5. Otros pasivos financieros.</TITULO><FORMULA>P50</FORMULA></LINEA>
      </LINEA>
      <LINEA><TITULO>IV. Deudas con empresas del grupo y asociadas a corto plazo.</TITULO><FORMULA>P51</FORMULA></LINEA>
      <LINEA><TITULO>V. Acreedores comerciales y otras cuentas a pagar.</TITULO><FORMULA>P52</FORMULA>
        <LINEA><TITULO>1. Proveedores.</TITULO><FORMULA>P53</FORMULA></LINEA>
        <LINEA><TITULO>2. Proveedores, empresas del grupo y asociadas.</TITULO><FORMULA>P54</FORMULA></LINEA>
        <LINEA><TITULO>3. Acreedores varios.</TITULO><FORMULA>P55</FORMULA></LINEA>
        <LINEA><TITULO>4. Personal (remuneraciones pendientes de pago).</TITULO><FORMULA>P56</FORMULA></LINEA>
        <LINEA><TITULO>5. Pasivos por impuesto corriente.</TITULO><FORMULA>P57</FORMULA></LINEA>
        <LINEA><TITULO>6. Otras deudas con las Administraciones Públicas.</TITULO><FORMULA>P58</FORMULA></LINEA>
        <LINEA><TITULO>7. Anticipos de clientes.</TITULO><FORMULA>P59</FORMULA></LINEA>
      </LINEA>
      <LINEA><TITULO>VI. Periodificaciones a corto plazo.</TITULO><FORMULA>P60</FORMULA></LINEA>
      <LINEA><TITULO>VII. Deuda con características especiales a corto plazo.</TITULO><FORMULA>P61</FORMULA></LINEA>
    </GRUPO>
    <TOTAL><TITULO>TOTAL PATRIMONIO NETO Y PASIVO (A + B + C)</TITULO><FORMULA>P1 + P25 + P42</FORMULA></TOTAL>
  </COLUMNA>
</BALANCE>
