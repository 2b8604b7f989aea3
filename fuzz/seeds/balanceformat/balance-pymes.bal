<?xml version="1.0" encoding="UTF-8"?>
<BALANCE>
  <TITULO>Balance abreviado de PYMES</TITULO>
  <NAME>Balance de PYMES (PGC 2008)</NAME>
  <TIPO>PYM2008</TIPO>
  <FORMULA>
    EXISTENCIAS
    AI1 = 20 - 280 - 290
    AI2 = 21 + 23 - 281 - 291
    AI3 = 22 - 282 - 292
    AI4 = 24 - 293
    AI5 = 25 + 26 - 294 - 295 - 296 - 297 - 298
    AI6 = 474
    ANC = AI1 + AI2 + AI3 + AI4 + AI5 + AI6
    BI1 = 3 + 407
    BI21 = 430 + 431 + 432 + 433 + 434 + 435 + 436 - 437 - 490 - 493
    BI22 = 558
    BI23 = 44 + 460 + 470 + 471 + 472 + 473 + 544
    BI2 = BI21 + BI22 + BI23
    BI3 = 53 - 593
    BI4 = 54 - 544 + 550 + 551 + 552 + 554 + 559 + 565 + 566 - 594 - 595 - 596 - 597 - 598
    BI5 = 480 + 567
    BI6 = 57
    AC = BI1 + BI2 + BI3 + BI4 + BI5 + BI6
    TA = ANC + AC
    PI1 = 100 + 101 + 102
    PI2 = #0 - 103 - 104
    PI = PI1 + PI2
    PII = 110
    PIII = 112 + 113 + 114 + 119
    PIV = #0 - 108 - 109
    PV = 120 - 121
    PVI = 118
    PVII = 129
    PVIII = #0 - 557
    FP = PI + PII + PIII + PIV + PV + PVI + PVII + PVIII
    SUB = 13
    PN = FP + SUB
    BII1 = 14
    BII21 = 160 + 170
    BII22 = 162 + 174
    BII23 = 15 + 161 + 163 + 171 + 172 + 173 + 175 + 176 + 177 + 179 + 180 + 185
    BII2 = BII21 + BII22 + BII23
    BII3 = #0
    BII4 = 479
    BII5 = 181
    PNC = BII1 + BII2 + BII3 + BII4 + BII5
    CI1 = 499 + 529
    CI21 = 520 + 527
    CI22 = 512 + 524
    CI23 = 19 + 50 + 511 + 513 + 514 + 521 + 522 + 523 + 525 + 526 + 528 + 555 + 556 + 560 + 561
    CI2 = CI21 + CI22 + CI23
    CI3 = 510
    CI41 = 400 + 401 + 403 + 404 + 405 - 406
    CI42 = 41 + 438 + 465 + 475 + 476 + 477
    CI4 = CI41 + CI42
    CI5 = 485 + 568
    PC = CI1 + CI2 + CI3 + CI4 + CI5
    TP = PN + PNC + PC
  </FORMULA>
  <COLUMNA>
    <TITULO>ACTIVO</TITULO>
    <ANCHO>60,14</ANCHO>
    <GRUPO><TITULO>A) ACTIVO NO CORRIENTE</TITULO><FORMULA>ANC</FORMULA>
      <LINEA><TITULO>I. Inmovilizado intangible.</TITULO><FORMULA>AI1</FORMULA></LINEA>
      <LINEA><TITULO>II. Inmovilizado material.</TITULO><FORMULA>AI2</FORMULA></LINEA>
      <LINEA><TITULO>III. Inversiones inmobiliarias.</TITULO><FORMULA>AI3</FORMULA></LINEA>
      <LINEA><TITULO>IV. Inversiones en empresas del grupo y asociadas a largo plazo.</TITULO><FORMULA>AI4</FORMULA></LINEA>
      <LINEA><TITULO>V. Inversiones financieras a largo plazo.</TITULO><FORMULA>AI5</FORMULA></LINEA>
      <LINEA><TITULO>VI. Activos por impuesto diferido.</TITULO><FORMULA>AI6</FORMULA></LINEA>
    </GRUPO>
    <GRUPO><TITULO>B) ACTIVO CORRIENTE</TITULO><FORMULA>AC</FORMULA>
      <LINEA><TITULO>I. Existencias.</TITULO><FORMULA>BI1</FORMULA></LINEA>
      <LINEA><TITULO>II. Deudores comerciales y otras cuentas a cobrar.</TITULO><FORMULA>BI2</FORMULA>
        <LINEA><TITULO>1. Clientes por ventas y prestaciones de servicios.</TITULO><FORMULA>BI21</FORMULA></LINEA>
        <LINEA><TITULO>2. Accionistas (socios) por desembolsos exigidos.</TITULO><FORMULA>BI22</FORMULA></LINEA>
        <LINEA><TITULO>3. Otros deudores.</TITULO><FORMULA>BI23</FORMULA></LINEA>
      </LINEA>
      <LINEA><TITULO>III. Inversiones en empresas del grupo y asociadas a corto plazo.</TITULO><FORMULA>BI3</FORMULA></LINEA>
      <LINEA><TITULO>IV. Inversiones financieras a corto plazo.</TITULO><FORMULA>BI4</FORMULA></LINEA>
      <LINEA><TITULO>V. Periodificaciones a corto plazo.</TITULO><FORMULA>BI5</FORMULA></LINEA>
      <LINEA><TITULO>VI. Efectivo y otros activos líquidos equivalentes.</TITULO><FORMULA>BI6</FORMULA></LINEA>
    </GRUPO>
    <TOTAL><TITULO>TOTAL ACTIVO (A + B)</TITULO><FORMULA>TA</FORMULA></TOTAL>
  </COLUMNA>
  <COLUMNA>
    <TITULO>PATRIMONIO NETO Y PASIVO</TITULO>
    <ANCHO>60,14</ANCHO>
    <GRUPO><TITULO>A) PATRIMONIO NETO</TITULO><FORMULA>PN</FORMULA>
      <LINEA><TITULO>A-1) Fondos propios.</TITULO><FORMULA>FP</FORMULA>
        <LINEA><TITULO>I. Capital.</TITULO><FORMULA>PI</FORMULA>
          <LINEA><TITULO>1. Capital escriturado.</TITULO><FORMULA>PI1</FORMULA></LINEA>
          <LINEA><TITULO>2. (Capital no exigido).</TITULO><FORMULA>PI2</FORMULA></LINEA>
        </LINEA>
        <LINEA><TITULO>II. Prima de emisión.</TITULO><FORMULA>PII</FORMULA></LINEA>
        <LINEA><TITULO>III. Reservas.</TITULO><FORMULA>PIII</FORMULA></LINEA>
        <LINEA><TITULO>IV. (Acciones y participaciones en patrimonio propias).</TITULO><FORMULA>PIV</FORMULA></LINEA>
        <LINEA><TITULO>V. Resultados de ejercicios anteriores.</TITULO><FORMULA>PV</FORMULA></LINEA>
        <LINEA><TITULO>VI. Otras aportaciones de socios.</TITULO><FORMULA>PVI</FORMULA></LINEA>
        <LINEA><TITULO>VII. Resultado del ejercicio.</TITULO><FORMULA>PVII</FORMULA></LINEA>
        <LINEA><TITULO>VIII. (Dividendo a cuenta).</TITULO><FORMULA>PVIII</FORMULA></LINEA>
      </LINEA>
      <LINEA><TITULO>A-2) Subvenciones, donaciones y legados recibidos.</TITULO><FORMULA>SUB</FORMULA></LINEA>
    </GRUPO>
    <GRUPO><TITULO>B) PASIVO NO CORRIENTE</TITULO><FORMULA>PNC</FORMULA>
      <LINEA><TITULO>I. Provisiones a largo plazo.</TITULO><FORMULA>BII1</FORMULA></LINEA>
      <LINEA><TITULO>II. Deudas a largo plazo.</TITULO><FORMULA>BII2</FORMULA>
        <LINEA><TITULO>1. Deudas con entidades de crédito.</TITULO><FORMULA>BII21</FORMULA></LINEA>
        <LINEA><TITULO>2. Acreedores por arrendamiento financiero.</TITULO><FORMULA>BII22</FORMULA></LINEA>
        <LINEA><TITULO>3. Otras deudas a largo plazo.</TITULO><FORMULA>BII23</FORMULA></LINEA>
      </LINEA>
      <LINEA><TITULO>III. Deudas con empresas del grupo y asociadas a largo plazo.</TITULO><FORMULA>BII3</FORMULA></LINEA>
      <LINEA><TITULO>IV. Pasivos por impuesto diferido.</TITULO><FORMULA>BII4</FORMULA></LINEA>
      <LINEA><TITULO>V. Periodificaciones a largo plazo.</TITULO><FORMULA>BII5</FORMULA></LINEA>
    </GRUPO>
    <GRUPO><TITULO>C) PASIVO CORRIENTE</TITULO><FORMULA>PC</FORMULA>
      <LINEA><TITULO>I. Provisiones a corto plazo.</TITULO><FORMULA>CI1</FORMULA></LINEA>
      <LINEA><TITULO>II. Deudas a corto plazo.</TITULO><FORMULA>CI2</FORMULA>
        <LINEA><TITULO>1. Deudas con entidades de crédito.</TITULO><FORMULA>CI21</FORMULA></LINEA>
        <LINEA><TITULO>2. Acreedores por arrendamiento financiero.</TITULO><FORMULA>CI22</FORMULA></LINEA>
        <LINEA><TITULO>3. Otras deudas a corto plazo.</TITULO><FORMULA>CI23</FORMULA></LINEA>
      </LINEA>
      <LINEA><TITULO>III. Deudas con empresas del grupo y asociadas a corto plazo.</TITULO><FORMULA>CI3</FORMULA></LINEA>
      <LINEA><TITULO>IV. Acreedores comerciales y otras cuentas a pagar.</TITULO><FORMULA>CI4</FORMULA>
        <LINEA><TITULO>1. Proveedores.</TITULO><FORMULA>CI41</FORMULA></LINEA>
        <LINEA><TITULO>2. Otros acreedores.</TITULO><FORMULA>CI42</FORMULA></LINEA>
      </LINEA>
      <LINEA><TITULO>V. Periodificaciones a corto plazo.</TITULO><FORMULA>CI5</FORMULA></LINEA>
    </GRUPO>
    <TOTAL><TITULO>TOTAL PATRIMONIO NETO Y PASIVO (A + B + C)</TITULO><FORMULA>TP</FORMULA></TOTAL>
  </COLUMNA>
</BALANCE>
