<?xml version="1.0" encoding="UTF-8"?>
<BALANCE>
  <TITULO>Balance abreviado</TITULO>
  <NAME>Balance abreviado (PGC 2008)</NAME>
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
    A2 = 201 + 202 + 203 + 204 + 206 + 200 + 205 + 209 - 280 - 290
    A3 = 210 + 211 + 212 + 213 + 214 + 215 + 216 + 217 + 218 + 219 - 281 - 291 + 23
    A4 = 220 + 221 - 282 - 292
    A5 = 240 - 2405 - 249 + 2495 - 293 + 2935 + 242 - 2425 - 295 + 2955 + 241 - 2415 - 294 + 2945
    A6 = 250 - 259 - 296 + 2405 - 2495 - 2935 + 252 + 253 + 254 - 298 + 2425 - 2955 + 251 - 297 + 2415 - 2945 + 255 + 257 + 258 + 26
    A7 = 474
    A8 = #0
    A1 = A2 + A3 + A4 + A5 + A6 + A7 + A8
    A10 = 580 + 581 + 582 + 583 + 584 - 599
    A11 = 30 - 390 + 31 + 32 - 391 - 392 + 33 + 34 - 393 - 394 + 35 - 395 + 36 - 396 + 407
    A13 = 430 + 431 + 432 + 433 + 434 + 435 + 436 - 437 - 490 - 493
    A14 = 558 - 5585
    A15 = 44 + 5531 + 5533 + 460 + 544 + 470 + 471 + 472 + 473
    A12 = A13 + A14 + A15
    A16 = 530 - 5305 - 539 + 5395 - 593 + 5935 + 532 - 5325 + 534 - 5345 - 595 + 5955 + 531 - 5315 + 533 - 5335 - 594 + 5945 + 535 - 5355 + DEU5523 + DEU5524
    A17 = 540 - 549 - 596 + 5305 - 5395 - 5935 + 542 + 543 + 547 - 598 + 5325 + 5345 - 5955 + 541 + 546 - 597 + 5315 + 5335 - 5945 + 5590 + 5593 + 5355 + 545 + 548 + 565 + 566 + DEU550 + DEU551 + DEU5525 + DEU554 - 590
    A18 = 480 + 567
    A19 = 570 + 571 + DEU572 + DEU573 + DEU574 + DEU575 + 576
    A9 = A10 + A11 + A12 + A16 + A17 + A18 + A19
    P4 = 100 + 101 + 102
    P5 = #0 - 103 + 1034 - 104 + 1044
    P3 = P4 + P5
    P6 = 110
    P40 = 1146
    P41 = 112 + 113 + 114 - 1146 + 115 + 119
    P7 = P40 + P41
    P8 = #0 - 108 - 109
    P9 = 120 - 121
    P10 = 118
    P11 = 129
    P12 = #0 - 557
    P13 = 111
    P2 = P3 + P6 + P7 + P8 + P9 + P10 + P11 + P12 + P13
    P14 = 133 + 134 + 136 + 135 + 137
    P15 = 130 + 131 + 132
    P1 = P2 + P14 + P15
    P17 = 140 + 145 + 146 + 141 + 142 + 143 + 147
    P19 = 170 + 1605
    P20 = 174 + 1625
    P21 = 171 + 172 + 173 + 175 + 176 + 177 + 178 + 179 + 180 + 185 + 189 + 1615 + 1635
    P18 = P19 + P20 + P21
    P22 = 160 - 1605 + 161 - 1615 + 162 - 1625 + 163 - 1635
    P23 = 479
    P24 = 181
    P25 = #0
    P26 = 15 - 5585
    P16 = P17 + P18 + P22 + P23 + P24 + P25 + P26
    P28 = 585 + 586 + 587 + 588 + 589
    P29 = 499 + 529
    P31 = 520 + 527 + 5105 + ACR572 + ACR573 + ACR574 + ACR575
    P32 = 524 + 5125
    P33 = 194 - 190 - 192 - 1034 - 1044 + 500 + 501 + 505 + 506 + 509 + 5115 + 5135 + 5145 + 521 + 522 + 523 + 525 + 526 + 528 + 5530 + 5532 + 555 + 556 - 5563 - 5564 + 560 + 561 + 569 + 5595 + 5598 + ACR550 + ACR551 + ACR5525 + ACR554
    P30 = P31 + P32 + P33
    P34 = 51 - 5105 - 5115 - 5125 - 5135 - 5145 + 5563 + 5564 + ACR5523 + ACR5524
    P36 = 400 + 401 + 403 + 404 + 405 - 406
    P37 = 41 + 438 + 465 + 466 + 475 + 476 + 477
    P35 = P36 + P37
    P38 = 485 + 568
    P39 = 502 + 507 + 199 - 195 - 197
    P27 = P28 + P29 + P30 + P34 + P35 + P38 + P39
  </FORMULA>
  <COLUMNA>
    <TITULO>ACTIVO</TITULO>
    <ANCHO>60,14</ANCHO>
    <GRUPO><TITULO>A) ACTIVO NO CORRIENTE</TITULO><FORMULA>A1</FORMULA>
      <LINEA><TITULO>I. Inmovilizado intangible.</TITULO><FORMULA>A2</FORMULA></LINEA>
      <LINEA><TITULO>II. Inmovilizado material.</TITULO><FORMULA>A3</FORMULA></LINEA>
      <LINEA><TITULO>III. Inversiones inmobiliarias.</TITULO><FORMULA>A4</FORMULA></LINEA>
      <LINEA><TITULO>IV. Inversiones en empresas del grupo y asociadas a largo plazo.</TITULO><FORMULA>A5</FORMULA></LINEA>
      <LINEA><TITULO>V. Inversiones financieras a largo plazo.</TITULO><FORMULA>A6</FORMULA></LINEA>
      <LINEA><TITULO>VI. Activos por impuesto diferido.</TITULO><FORMULA>A7</FORMULA></LINEA>
      <LINEA><TITULO>VII. Deudores comerciales no corrientes.</TITULO><FORMULA>A8</FORMULA></LINEA>
    </GRUPO>
    <GRUPO><TITULO>B) ACTIVO CORRIENTE</TITULO><FORMULA>A9</FORMULA>
      <LINEA><TITULO>I. Activos no corrientes mantenidos para la venta.</TITULO><FORMULA>A10</FORMULA></LINEA>
      <LINEA><TITULO>II. Existencias.</TITULO><FORMULA>A11</FORMULA></LINEA>
      <LINEA><TITULO>III. Deudores comerciales y otras cuentas a cobrar.</TITULO><FORMULA>A12</FORMULA>
        <LINEA><TITULO>1. Clientes por ventas y prestaciones de servicios.</TITULO><FORMULA>A13</FORMULA></LINEA>
        <LINEA><TITULO>2. Accionistas (socios) por desembolsos exigidos.</TITULO><FORMULA>A14</FORMULA></LINEA>
        <LINEA><TITULO>3. Otros deudores.</TITULO><FORMULA>A15</FORMULA></LINEA>
      </LINEA>
      <LINEA><TITULO>IV. Inversiones en empresas del grupo y asociadas a corto plazo.</TITULO><FORMULA>A16</FORMULA></LINEA>
      <LINEA><TITULO>V. Inversiones financieras a corto plazo.</TITULO><FORMULA>A17</FORMULA></LINEA>
      <LINEA><TITULO>VI. Periodificaciones a corto plazo.</TITULO><FORMULA>A18</FORMULA></LINEA>
      <LINEA><TITULO>VII. Efectivo y otros activos líquidos equivalentes.</TITULO><FORMULA>A19</FORMULA></LINEA>
    </GRUPO>
    <TOTAL><TITULO>TOTAL ACTIVO (A + B)</TITULO><FORMULA>A1 + A9</FORMULA></TOTAL>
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
          <LINEA><TITULO>1. Reserva de capitalización.</TITULO><FORMULA>P40</FORMULA></LINEA>
          <LINEA><TITULO>2. Otras reservas.</TITULO><FORMULA>P41</FORMULA></LINEA>
        </LINEA>
        <LINEA><TITULO>IV. (Acciones y participaciones en patrimonio propias).</TITULO><FORMULA>P8</FORMULA></LINEA>
        <LINEA><TITULO>V. Resultados de ejercicios anteriores.</TITULO><FORMULA>P9</FORMULA></LINEA>
        <LINEA><TITULO>VI. Otras aportaciones de socios.</TITULO><FORMULA>P10</FORMULA></LINEA>
        <LINEA><TITULO>VII. Resultado del ejercicio.</TITULO><FORMULA>P11</FORMULA></LINEA>
        <LINEA><TITULO>VIII. (Dividendo a cuenta).</TITULO><FORMULA>P12</FORMULA></LINEA>
        <LINEA><TITULO>IX. Otros instrumentos de patrimonio neto.</TITULO><FORMULA>P13</FORMULA></LINEA>
      </LINEA>
      <LINEA><TITULO>A-2) Ajustes por cambios de valor.</TITULO><FORMULA>P14</FORMULA></LINEA>
      <LINEA><TITULO>A-3) Subvenciones, donaciones y legados recibidos.</TITULO><FORMULA>P15</FORMULA></LINEA>
    </GRUPO>
    <GRUPO><TITULO>B) PASIVO NO CORRIENTE</TITULO><FORMULA>P16</FORMULA>
      <LINEA><TITULO>I. Provisiones a largo plazo.</TITULO><FORMULA>P17</FORMULA></LINEA>
      <LINEA><TITULO>II. Deudas a largo plazo.</TITULO><FORMULA>P18</FORMULA>
        <LINEA><TITULO>1. Deudas con entidades de crédito.</TITULO><FORMULA>P19</FORMULA></LINEA>
        <LINEA><TITULO>2. Acreedores por arrendamiento financiero.</TITULO><FORMULA>P20</FORMULA></LINEA>
        <LINEA><TITULO>3. Otras deudas a largo plazo.</TITULO><FORMULA>P21</FORMULA></LINEA>
      </LINEA>
      <LINEA><TITULO>III. Deudas con empresas del grupo y asociadas a largo plazo.</TITULO><FORMULA>P22</FORMULA></LINEA>
      <LINEA><TITULO>IV. Pasivos por impuesto diferido.</TITULO><FORMULA>P23</FORMULA></LINEA>
      <LINEA><TITULO>V. Periodificaciones a largo plazo.</TITULO><FORMULA>P24</FORMULA></LINEA>
      <LINEA><TITULO>VI. Acreedores comerciales no corrientes.</TITULO><FORMULA>P25</FORMULA></LINEA>
      <LINEA><TITULO>VII. Deuda con características especiales a largo plazo.</TITULO><FORMULA>P26</FORMULA></LINEA>
    </GRUPO>
    <GRUPO><TITULO>C) PASIVO CORRIENTE</TITULO><FORMULA>P27</FORMULA>
      <LINEA><TITULO>I. Pasivos vinculados con activos no corrientes mantenidos para la venta.</TITULO><FORMULA>P28</FORMULA></LINEA>
      <LINEA><TITULO>II. Provisiones a corto plazo.</TITULO><FORMULA>P29</FORMULA></LINEA>
      <LINEA><TITULO>III. Deudas a corto plazo.</TITULO><FORMULA>P30</FORMULA>
        <LINEA><TITULO>1. Deudas con entidades de crédito.</TITULO><FORMULA>P31</FORMULA></LINEA>
        <LINEA><TITULO>2. Acreedores por arrendamiento financiero.</TITULO><FORMULA>P32</FORMULA></LINEA>
        <LINEA><TITULO>3. Otras deudas a corto plazo.</TITULO><FORMULA>P33</FORMULA></LINEA>
      </LINEA>
      <LINEA><TITULO>IV. Deudas con empresas del grupo y asociadas a corto plazo.</TITULO><FORMULA>P34</FORMULA></LINEA>
      <LINEA><TITULO>V. Acreedores comerciales y otras cuentas a pagar.</TITULO><FORMULA>P35</FORMULA>
        <LINEA><TITULO>1. Proveedores.</TITULO><FORMULA>P36</FORMULA></LINEA>
        <LINEA><TITULO>2. Otros acreedores.</TITULO><FORMULA>P37</FORMULA></LINEA>
      </LINEA>
      <LINEA><TITULO>VI. Periodificaciones a corto plazo.</TITULO><FORMULA>P38</FORMULA></LINEA>
      <LINEA><TITULO>VII. Deuda con características especiales a corto plazo.</TITULO><FORMULA>P39</FORMULA></LINEA>
    </GRUPO>
    <TOTAL><TITULO>TOTAL PATRIMONIO NETO Y PASIVO (A + B + C)</TITULO><FORMULA>P1 + P16 + P27</FORMULA></TOTAL>
  </COLUMNA>
</BALANCE>
