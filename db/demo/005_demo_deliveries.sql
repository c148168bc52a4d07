/* The demo restaurant: two posted deliveries, so that the stock list shows movement.
   The stock books take them in as they are inserted: quantities delivered, average and last
   delivery prices, vendor prices. A line's FLD_QUAN is FLD_PACKET x FLD_PAC_QUAN, FLD_SUMA is
   FLD_PRICE (one package) x FLD_PAC_QUAN, FLD_DOST_PR the price of one unit with VAT. */

/* ---- Delivery invoice no. 1 (kind 1, with VAT) from Месокомбинат Балкан, six days ago;
   payment deferred. Prices without VAT, FLD_VAT is the VAT of one package. ---- */
insert into TBL_IN (FLD_COUNT, FLD_STATUS, FLD_TYPE, FLD_DOC_NUM, FLD_DOST, FLD_DATA,         FLD_TIME,
                    FLD_PAY_DATA,     FLD_PAY_TYPE, FLD_PAYED, FLD_SUMA, FLD_VAT, FLD_TOTAL, FLD_USER)
            values (1,         0,          1,        1000004512,  1,        current_date - 6, time '09:40:00',
                    current_date - 6, 2,            0,         265.250,  53.050,  318.300,   4);
insert into TBL_INITEMS (FLD_COUNT, FLD_STATUS, FLD_TYPE, FLD_REC_ID, FLD_STOCK_ID, FLD_DOC_NUM, FLD_DATA,         FLD_TIME,        FLD_DOST,
                         FLD_PAYED, FLD_HAS_VAT, FLD_PACKET, FLD_PAC_QUAN, FLD_QUAN, FLD_PRICE, FLD_VAT, FLD_SUMA, FLD_DOST_PR, FLD_SELL_PRICE,
                         FLD_OLD_SPR, FLD_LAST_PRICE)
                 values (1,         0,          1,        10417,      19,           1,           current_date - 6, time '09:40:00', 1,
                         0,         1,           1.000,      10.000,       10.000,   9.500,     1.900,   95.000,   11.400,      14.250,
                         14.250,      11.400);  -- Свинско месо (врат)
insert into TBL_INITEMS (FLD_COUNT, FLD_STATUS, FLD_TYPE, FLD_REC_ID, FLD_STOCK_ID, FLD_DOC_NUM, FLD_DATA,         FLD_TIME,        FLD_DOST,
                         FLD_PAYED, FLD_HAS_VAT, FLD_PACKET, FLD_PAC_QUAN, FLD_QUAN, FLD_PRICE, FLD_VAT, FLD_SUMA, FLD_DOST_PR, FLD_SELL_PRICE,
                         FLD_OLD_SPR, FLD_LAST_PRICE)
                 values (1,         0,          1,        23881,      20,           1,           current_date - 6, time '09:40:00', 1,
                         0,         1,           1.000,      8.000,        8.000,    9.000,     1.800,   72.000,   10.800,      13.500,
                         13.500,      10.800);  -- Пилешко филе
insert into TBL_INITEMS (FLD_COUNT, FLD_STATUS, FLD_TYPE, FLD_REC_ID, FLD_STOCK_ID, FLD_DOC_NUM, FLD_DATA,         FLD_TIME,        FLD_DOST,
                         FLD_PAYED, FLD_HAS_VAT, FLD_PACKET, FLD_PAC_QUAN, FLD_QUAN, FLD_PRICE, FLD_VAT, FLD_SUMA, FLD_DOST_PR, FLD_SELL_PRICE,
                         FLD_OLD_SPR, FLD_LAST_PRICE)
                 values (1,         0,          1,        31502,      21,           1,           current_date - 6, time '09:40:00', 1,
                         0,         1,           1.000,      5.000,        5.000,    8.250,     1.650,   41.250,   9.900,       12.400,
                         12.400,      9.900);  -- Кайма смес
insert into TBL_INITEMS (FLD_COUNT, FLD_STATUS, FLD_TYPE, FLD_REC_ID, FLD_STOCK_ID, FLD_DOC_NUM, FLD_DATA,         FLD_TIME,        FLD_DOST,
                         FLD_PAYED, FLD_HAS_VAT, FLD_PACKET, FLD_PAC_QUAN, FLD_QUAN, FLD_PRICE, FLD_VAT, FLD_SUMA, FLD_DOST_PR, FLD_SELL_PRICE,
                         FLD_OLD_SPR, FLD_LAST_PRICE)
                 values (1,         0,          1,        40266,      22,           1,           current_date - 6, time '09:40:00', 1,
                         0,         1,           20.000,     3.000,        60.000,   9.000,     1.800,   27.000,   0.540,       0.700,
                         0.700,       0.540);  -- Кебапче (полуфабрикат)
insert into TBL_INITEMS (FLD_COUNT, FLD_STATUS, FLD_TYPE, FLD_REC_ID, FLD_STOCK_ID, FLD_DOC_NUM, FLD_DATA,         FLD_TIME,        FLD_DOST,
                         FLD_PAYED, FLD_HAS_VAT, FLD_PACKET, FLD_PAC_QUAN, FLD_QUAN, FLD_PRICE, FLD_VAT, FLD_SUMA, FLD_DOST_PR, FLD_SELL_PRICE,
                         FLD_OLD_SPR, FLD_LAST_PRICE)
                 values (1,         0,          1,        45730,      23,           1,           current_date - 6, time '09:40:00', 1,
                         0,         1,           20.000,     3.000,        60.000,   10.000,    2.000,   30.000,   0.600,       0.750,
                         0.750,       0.600);  -- Кюфте (полуфабрикат)
set generator INVOICE_COUNTER_GEN to 1;

/* ---- Delivery no. 1 (kind 2, without VAT) from Напитки Дистрибуция, three days ago; paid in
   cash. Bottles in crates and cases; wine and spirits by the bottle into litres. ---- */
insert into TBL_IN (FLD_COUNT, FLD_STATUS, FLD_TYPE, FLD_DOC_NUM, FLD_DOST, FLD_DATA,         FLD_TIME,
                    FLD_PAY_DATA,     FLD_PAY_TYPE, FLD_PAYED, FLD_SUMA, FLD_VAT, FLD_TOTAL, FLD_USER)
            values (1,         0,          2,        20771,       2,        current_date - 3, time '11:15:00',
                    current_date - 3, 0,            1,         255.000,  0.000,   255.000,   4);
insert into TBL_INITEMS (FLD_COUNT, FLD_STATUS, FLD_TYPE, FLD_REC_ID, FLD_STOCK_ID, FLD_DOC_NUM, FLD_DATA,         FLD_TIME,        FLD_DOST,
                         FLD_PAYED, FLD_HAS_VAT, FLD_PACKET, FLD_PAC_QUAN, FLD_QUAN, FLD_PRICE, FLD_VAT, FLD_SUMA, FLD_DOST_PR, FLD_SELL_PRICE,
                         FLD_OLD_SPR, FLD_LAST_PRICE)
                 values (1,         0,          2,        1208,       1,            1,           current_date - 3, time '11:15:00', 2,
                         1,         0,           12.000,     4.000,        48.000,   5.400,     0.000,   21.600,   0.450,       2.000,
                         2.000,       0.450);  -- Минерална вода 0.5 л
insert into TBL_INITEMS (FLD_COUNT, FLD_STATUS, FLD_TYPE, FLD_REC_ID, FLD_STOCK_ID, FLD_DOC_NUM, FLD_DATA,         FLD_TIME,        FLD_DOST,
                         FLD_PAYED, FLD_HAS_VAT, FLD_PACKET, FLD_PAC_QUAN, FLD_QUAN, FLD_PRICE, FLD_VAT, FLD_SUMA, FLD_DOST_PR, FLD_SELL_PRICE,
                         FLD_OLD_SPR, FLD_LAST_PRICE)
                 values (1,         0,          2,        7745,       3,            1,           current_date - 3, time '11:15:00', 2,
                         1,         0,           24.000,     2.000,        48.000,   20.400,    0.000,   40.800,   0.850,       3.000,
                         3.000,       0.850);  -- Кола 0.33 л
insert into TBL_INITEMS (FLD_COUNT, FLD_STATUS, FLD_TYPE, FLD_REC_ID, FLD_STOCK_ID, FLD_DOC_NUM, FLD_DATA,         FLD_TIME,        FLD_DOST,
                         FLD_PAYED, FLD_HAS_VAT, FLD_PACKET, FLD_PAC_QUAN, FLD_QUAN, FLD_PRICE, FLD_VAT, FLD_SUMA, FLD_DOST_PR, FLD_SELL_PRICE,
                         FLD_OLD_SPR, FLD_LAST_PRICE)
                 values (1,         0,          2,        15093,      7,            1,           current_date - 3, time '11:15:00', 2,
                         1,         0,           20.000,     3.000,        60.000,   24.000,    0.000,   72.000,   1.200,       3.500,
                         3.500,       1.200);  -- Бира светла 0.5 л
insert into TBL_INITEMS (FLD_COUNT, FLD_STATUS, FLD_TYPE, FLD_REC_ID, FLD_STOCK_ID, FLD_DOC_NUM, FLD_DATA,         FLD_TIME,        FLD_DOST,
                         FLD_PAYED, FLD_HAS_VAT, FLD_PACKET, FLD_PAC_QUAN, FLD_QUAN, FLD_PRICE, FLD_VAT, FLD_SUMA, FLD_DOST_PR, FLD_SELL_PRICE,
                         FLD_OLD_SPR, FLD_LAST_PRICE)
                 values (1,         0,          2,        28764,      13,           1,           current_date - 3, time '11:15:00', 2,
                         1,         0,           0.700,      6.000,        4.200,    12.600,    0.000,   75.600,   18.000,      70.000,
                         70.000,      18.000);  -- Гроздова ракия
insert into TBL_INITEMS (FLD_COUNT, FLD_STATUS, FLD_TYPE, FLD_REC_ID, FLD_STOCK_ID, FLD_DOC_NUM, FLD_DATA,         FLD_TIME,        FLD_DOST,
                         FLD_PAYED, FLD_HAS_VAT, FLD_PACKET, FLD_PAC_QUAN, FLD_QUAN, FLD_PRICE, FLD_VAT, FLD_SUMA, FLD_DOST_PR, FLD_SELL_PRICE,
                         FLD_OLD_SPR, FLD_LAST_PRICE)
                 values (1,         0,          2,        36120,      10,           1,           current_date - 3, time '11:15:00', 2,
                         1,         0,           0.750,      6.000,        4.500,    7.500,     0.000,   45.000,   10.000,      30.000,
                         30.000,      10.000);  -- Червено вино Мерло
set generator DOST_COUNTER_GEN to 1;
