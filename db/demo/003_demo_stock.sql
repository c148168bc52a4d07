/* The demo restaurant: goods, recipes and vendor prices.
   Goods and recipes share one numbering (STOKI_ID_GEN): goods 1 to 58, recipes 59 to 96.
   Prices include VAT. Only the opening balance (FLD_BQUAN, FLD_BSUMA) is given here; what
   documents and bills move is kept by the stock books. */

/* ---- Goods: Drinks (stand 2, the bar; wine and spirits in litres, sold by the glass through recipes) ---- */
insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU,  FLD_NAME,                        FLD_MEASURE, FLD_GROUP, FLD_SUBGROUP, FLD_TRMARK, FLD_DESCRIPT,
                       FLD_STAND, FLD_DOST_PR, FLD_SELL_PR, FLD_MAX_DSC, FLD_BQUAN, FLD_DOST_MIN, FLD_DOST_MAX)
               values (1,      0,          '000101', 'Минерална вода 0.5 л',          1,           1,         9,            1,          1,
                       2,         0.450,       2.00,        10.00,       24.000,    24.000,       96.000);
insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU,  FLD_NAME,                        FLD_MEASURE, FLD_GROUP, FLD_SUBGROUP, FLD_TRMARK, FLD_DESCRIPT,
                       FLD_STAND, FLD_DOST_PR, FLD_SELL_PR, FLD_MAX_DSC, FLD_BQUAN, FLD_DOST_MIN, FLD_DOST_MAX)
               values (2,      0,          '000102', 'Газирана вода 0.5 л',           1,           1,         9,            1,          1,
                       2,         0.500,       2.00,        10.00,       24.000,    24.000,       96.000);
insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU,  FLD_NAME,                        FLD_MEASURE, FLD_GROUP, FLD_SUBGROUP, FLD_TRMARK, FLD_DESCRIPT,
                       FLD_STAND, FLD_DOST_PR, FLD_SELL_PR, FLD_MAX_DSC, FLD_BQUAN, FLD_DOST_MIN, FLD_DOST_MAX)
               values (3,      0,          '000103', 'Кола 0.33 л',                   1,           1,         9,            -1,         1,
                       2,         0.850,       3.00,        10.00,       24.000,    24.000,       96.000);
insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU,  FLD_NAME,                        FLD_MEASURE, FLD_GROUP, FLD_SUBGROUP, FLD_TRMARK, FLD_DESCRIPT,
                       FLD_STAND, FLD_DOST_PR, FLD_SELL_PR, FLD_MAX_DSC, FLD_BQUAN, FLD_DOST_MIN, FLD_DOST_MAX)
               values (4,      0,          '000104', 'Оранжада 0.33 л',               1,           1,         9,            -1,         1,
                       2,         0.850,       3.00,        10.00,       24.000,    24.000,       72.000);
insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU,  FLD_NAME,                        FLD_MEASURE, FLD_GROUP, FLD_SUBGROUP, FLD_TRMARK, FLD_DESCRIPT,
                       FLD_STAND, FLD_DOST_PR, FLD_SELL_PR, FLD_MAX_DSC, FLD_BQUAN, FLD_DOST_MIN, FLD_DOST_MAX)
               values (5,      0,          '000105', 'Тоник 0.33 л',                  1,           1,         9,            -1,         1,
                       2,         0.900,       3.00,        10.00,       12.000,    12.000,       48.000);
insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU,  FLD_NAME,                        FLD_MEASURE, FLD_GROUP, FLD_SUBGROUP, FLD_TRMARK, FLD_DESCRIPT,
                       FLD_STAND, FLD_DOST_PR, FLD_SELL_PR, FLD_MAX_DSC, FLD_BQUAN, FLD_DOST_MIN, FLD_DOST_MAX)
               values (6,      0,          '000106', 'Натурален сок портокал 0.25 л', 1,           1,         9,            -1,         1,
                       2,         1.100,       3.50,        10.00,       18.000,    12.000,       48.000);
insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU,  FLD_NAME,                        FLD_MEASURE, FLD_GROUP, FLD_SUBGROUP, FLD_TRMARK, FLD_DESCRIPT,
                       FLD_STAND, FLD_DOST_PR, FLD_SELL_PR, FLD_MAX_DSC, FLD_BQUAN, FLD_DOST_MIN, FLD_DOST_MAX)
               values (7,      0,          '000111', 'Бира светла 0.5 л',             1,           1,         10,           2,          1,
                       2,         1.200,       3.50,        10.00,       40.000,    40.000,       120.000);
insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU,  FLD_NAME,                        FLD_MEASURE, FLD_GROUP, FLD_SUBGROUP, FLD_TRMARK, FLD_DESCRIPT,
                       FLD_STAND, FLD_DOST_PR, FLD_SELL_PR, FLD_MAX_DSC, FLD_BQUAN, FLD_DOST_MIN, FLD_DOST_MAX)
               values (8,      0,          '000112', 'Бира тъмна 0.5 л',              1,           1,         10,           2,          1,
                       2,         1.450,       4.00,        10.00,       20.000,    20.000,       60.000);
insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU,  FLD_NAME,                        FLD_MEASURE, FLD_GROUP, FLD_SUBGROUP, FLD_TRMARK, FLD_DESCRIPT,
                       FLD_STAND, FLD_DOST_PR, FLD_SELL_PR, FLD_MAX_DSC, FLD_BQUAN, FLD_DOST_MIN, FLD_DOST_MAX)
               values (9,      0,          '000113', 'Бира наливна (кег 30 л)',       3,           1,         10,           2,          2,
                       2,         2.400,       6.40,        10.00,       30.000,    30.000,       90.000);
insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU,  FLD_NAME,                        FLD_MEASURE, FLD_GROUP, FLD_SUBGROUP, FLD_TRMARK, FLD_DESCRIPT,
                       FLD_STAND, FLD_DOST_PR, FLD_SELL_PR, FLD_MAX_DSC, FLD_BQUAN, FLD_DOST_MIN, FLD_DOST_MAX)
               values (10,     0,          '000121', 'Червено вино Мерло',            3,           1,         11,           3,          1,
                       2,         10.000,      30.00,       10.00,       7.500,     4.500,        15.000);
insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU,  FLD_NAME,                        FLD_MEASURE, FLD_GROUP, FLD_SUBGROUP, FLD_TRMARK, FLD_DESCRIPT,
                       FLD_STAND, FLD_DOST_PR, FLD_SELL_PR, FLD_MAX_DSC, FLD_BQUAN, FLD_DOST_MIN, FLD_DOST_MAX)
               values (11,     0,          '000122', 'Бяло вино Шардоне',             3,           1,         11,           3,          1,
                       2,         10.400,      30.00,       10.00,       7.500,     4.500,        15.000);
insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU,  FLD_NAME,                        FLD_MEASURE, FLD_GROUP, FLD_SUBGROUP, FLD_TRMARK, FLD_DESCRIPT,
                       FLD_STAND, FLD_DOST_PR, FLD_SELL_PR, FLD_MAX_DSC, FLD_BQUAN, FLD_DOST_MIN, FLD_DOST_MAX)
               values (12,     0,          '000123', 'Каберне Совиньон 0.75 л',       1,           1,         11,           3,          1,
                       2,         9.800,       24.00,       10.00,       12.000,    6.000,        24.000);
insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU,  FLD_NAME,                        FLD_MEASURE, FLD_GROUP, FLD_SUBGROUP, FLD_TRMARK, FLD_DESCRIPT,
                       FLD_STAND, FLD_DOST_PR, FLD_SELL_PR, FLD_MAX_DSC, FLD_BQUAN, FLD_DOST_MIN, FLD_DOST_MAX)
               values (13,     0,          '000131', 'Гроздова ракия',                3,           1,         12,           4,          1,
                       2,         18.000,      70.00,       10.00,       2.800,     2.100,        7.000);
insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU,  FLD_NAME,                        FLD_MEASURE, FLD_GROUP, FLD_SUBGROUP, FLD_TRMARK, FLD_DESCRIPT,
                       FLD_STAND, FLD_DOST_PR, FLD_SELL_PR, FLD_MAX_DSC, FLD_BQUAN, FLD_DOST_MIN, FLD_DOST_MAX)
               values (14,     0,          '000132', 'Уиски',                         3,           1,         12,           -1,         1,
                       2,         32.000,      120.00,      10.00,       2.100,     1.400,        7.000);
insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU,  FLD_NAME,                        FLD_MEASURE, FLD_GROUP, FLD_SUBGROUP, FLD_TRMARK, FLD_DESCRIPT,
                       FLD_STAND, FLD_DOST_PR, FLD_SELL_PR, FLD_MAX_DSC, FLD_BQUAN, FLD_DOST_MIN, FLD_DOST_MAX)
               values (15,     0,          '000133', 'Водка',                         3,           1,         12,           -1,         1,
                       2,         16.000,      80.00,       10.00,       2.100,     1.400,        7.000);
insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU,  FLD_NAME,                        FLD_MEASURE, FLD_GROUP, FLD_SUBGROUP, FLD_TRMARK, FLD_DESCRIPT,
                       FLD_STAND, FLD_DOST_PR, FLD_SELL_PR, FLD_MAX_DSC, FLD_BQUAN, FLD_DOST_MIN, FLD_DOST_MAX)
               values (16,     0,          '000141', 'Кафе на зърна',                 2,           1,         13,           6,          6,
                       2,         28.000,      35.00,       0.00,        3.000,     2.000,        6.000);
insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU,  FLD_NAME,                        FLD_MEASURE, FLD_GROUP, FLD_SUBGROUP, FLD_TRMARK, FLD_DESCRIPT,
                       FLD_STAND, FLD_DOST_PR, FLD_SELL_PR, FLD_MAX_DSC, FLD_BQUAN, FLD_DOST_MIN, FLD_DOST_MAX)
               values (17,     0,          '000142', 'Чай билков (пакетче)',          1,           1,         13,           -1,         6,
                       2,         0.150,       0.20,        0.00,        100.000,   50.000,       200.000);
insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU,  FLD_NAME,                        FLD_MEASURE, FLD_GROUP, FLD_SUBGROUP, FLD_TRMARK, FLD_DESCRIPT,
                       FLD_STAND, FLD_DOST_PR, FLD_SELL_PR, FLD_MAX_DSC, FLD_BQUAN, FLD_DOST_MIN, FLD_DOST_MAX)
               values (18,     0,          '000143', 'Захар (пакетче 5 г)',           1,           1,         13,           -1,         6,
                       2,         0.040,       0.05,        0.00,        500.000,   200.000,      1000.000);

/* ---- Goods: Meat and fish (stand 1, the kitchen) ---- */
insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU,  FLD_NAME,                 FLD_MEASURE, FLD_GROUP, FLD_SUBGROUP, FLD_TRMARK, FLD_DESCRIPT,
                       FLD_STAND, FLD_DOST_PR, FLD_SELL_PR, FLD_MAX_DSC, FLD_BQUAN, FLD_DOST_MIN, FLD_DOST_MAX)
               values (19,     0,          '000201', 'Свинско месо (врат)',    2,           2,         14,           -1,         3,
                       1,         11.400,      14.25,       0.00,        6.000,     5.000,        20.000);
insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU,  FLD_NAME,                 FLD_MEASURE, FLD_GROUP, FLD_SUBGROUP, FLD_TRMARK, FLD_DESCRIPT,
                       FLD_STAND, FLD_DOST_PR, FLD_SELL_PR, FLD_MAX_DSC, FLD_BQUAN, FLD_DOST_MIN, FLD_DOST_MAX)
               values (20,     0,          '000202', 'Пилешко филе',           2,           2,         14,           -1,         3,
                       1,         10.800,      13.50,       0.00,        5.000,     5.000,        20.000);
insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU,  FLD_NAME,                 FLD_MEASURE, FLD_GROUP, FLD_SUBGROUP, FLD_TRMARK, FLD_DESCRIPT,
                       FLD_STAND, FLD_DOST_PR, FLD_SELL_PR, FLD_MAX_DSC, FLD_BQUAN, FLD_DOST_MIN, FLD_DOST_MAX)
               values (21,     0,          '000203', 'Кайма смес',             2,           2,         14,           -1,         3,
                       1,         9.900,       12.40,       0.00,        4.000,     3.000,        12.000);
insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU,  FLD_NAME,                 FLD_MEASURE, FLD_GROUP, FLD_SUBGROUP, FLD_TRMARK, FLD_DESCRIPT,
                       FLD_STAND, FLD_DOST_PR, FLD_SELL_PR, FLD_MAX_DSC, FLD_BQUAN, FLD_DOST_MIN, FLD_DOST_MAX)
               values (22,     0,          '000204', 'Кебапче (полуфабрикат)', 1,           2,         14,           7,          4,
                       1,         0.540,       0.70,        0.00,        40.000,    40.000,       120.000);
insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU,  FLD_NAME,                 FLD_MEASURE, FLD_GROUP, FLD_SUBGROUP, FLD_TRMARK, FLD_DESCRIPT,
                       FLD_STAND, FLD_DOST_PR, FLD_SELL_PR, FLD_MAX_DSC, FLD_BQUAN, FLD_DOST_MIN, FLD_DOST_MAX)
               values (23,     0,          '000205', 'Кюфте (полуфабрикат)',   1,           2,         14,           7,          4,
                       1,         0.600,       0.75,        0.00,        40.000,    40.000,       120.000);
insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU,  FLD_NAME,                 FLD_MEASURE, FLD_GROUP, FLD_SUBGROUP, FLD_TRMARK, FLD_DESCRIPT,
                       FLD_STAND, FLD_DOST_PR, FLD_SELL_PR, FLD_MAX_DSC, FLD_BQUAN, FLD_DOST_MIN, FLD_DOST_MAX)
               values (24,     0,          '000206', 'Пъстърва',               2,           2,         14,           -1,         3,
                       1,         13.800,      17.25,       0.00,        0.000,     3.000,        10.000);

/* ---- Goods: Vegetables and fruit (stand 1, the kitchen) ---- */
insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU,  FLD_NAME,            FLD_MEASURE, FLD_GROUP, FLD_SUBGROUP, FLD_TRMARK, FLD_DESCRIPT, FLD_STAND,
                       FLD_DOST_PR, FLD_SELL_PR, FLD_MAX_DSC, FLD_BQUAN, FLD_DOST_MIN, FLD_DOST_MAX)
               values (25,     0,          '000301', 'Домати',            2,           2,         15,           -1,         5,            1,
                       3.200,       4.00,        0.00,        10.000,    5.000,        25.000);
insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU,  FLD_NAME,            FLD_MEASURE, FLD_GROUP, FLD_SUBGROUP, FLD_TRMARK, FLD_DESCRIPT, FLD_STAND,
                       FLD_DOST_PR, FLD_SELL_PR, FLD_MAX_DSC, FLD_BQUAN, FLD_DOST_MIN, FLD_DOST_MAX)
               values (26,     0,          '000302', 'Краставици',        2,           2,         15,           -1,         5,            1,
                       2.600,       3.25,        0.00,        8.000,     5.000,        20.000);
insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU,  FLD_NAME,            FLD_MEASURE, FLD_GROUP, FLD_SUBGROUP, FLD_TRMARK, FLD_DESCRIPT, FLD_STAND,
                       FLD_DOST_PR, FLD_SELL_PR, FLD_MAX_DSC, FLD_BQUAN, FLD_DOST_MIN, FLD_DOST_MAX)
               values (27,     0,          '000303', 'Чушки',             2,           2,         15,           -1,         5,            1,
                       3.500,       4.40,        0.00,        5.000,     3.000,        15.000);
insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU,  FLD_NAME,            FLD_MEASURE, FLD_GROUP, FLD_SUBGROUP, FLD_TRMARK, FLD_DESCRIPT, FLD_STAND,
                       FLD_DOST_PR, FLD_SELL_PR, FLD_MAX_DSC, FLD_BQUAN, FLD_DOST_MIN, FLD_DOST_MAX)
               values (28,     0,          '000304', 'Лук кромид',        2,           2,         15,           -1,         5,            1,
                       1.200,       1.50,        0.00,        5.000,     3.000,        15.000);
insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU,  FLD_NAME,            FLD_MEASURE, FLD_GROUP, FLD_SUBGROUP, FLD_TRMARK, FLD_DESCRIPT, FLD_STAND,
                       FLD_DOST_PR, FLD_SELL_PR, FLD_MAX_DSC, FLD_BQUAN, FLD_DOST_MIN, FLD_DOST_MAX)
               values (29,     0,          '000305', 'Чесън',             2,           2,         15,           -1,         5,            1,
                       8.000,       10.00,       0.00,        1.000,     0.500,        2.000);
insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU,  FLD_NAME,            FLD_MEASURE, FLD_GROUP, FLD_SUBGROUP, FLD_TRMARK, FLD_DESCRIPT, FLD_STAND,
                       FLD_DOST_PR, FLD_SELL_PR, FLD_MAX_DSC, FLD_BQUAN, FLD_DOST_MIN, FLD_DOST_MAX)
               values (30,     0,          '000306', 'Картофи',           2,           2,         15,           -1,         5,            1,
                       1.300,       1.65,        0.00,        25.000,    10.000,       50.000);
insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU,  FLD_NAME,            FLD_MEASURE, FLD_GROUP, FLD_SUBGROUP, FLD_TRMARK, FLD_DESCRIPT, FLD_STAND,
                       FLD_DOST_PR, FLD_SELL_PR, FLD_MAX_DSC, FLD_BQUAN, FLD_DOST_MIN, FLD_DOST_MAX)
               values (31,     0,          '000307', 'Моркови',           2,           2,         15,           -1,         5,            1,
                       1.400,       1.75,        0.00,        3.000,     2.000,        10.000);
insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU,  FLD_NAME,            FLD_MEASURE, FLD_GROUP, FLD_SUBGROUP, FLD_TRMARK, FLD_DESCRIPT, FLD_STAND,
                       FLD_DOST_PR, FLD_SELL_PR, FLD_MAX_DSC, FLD_BQUAN, FLD_DOST_MIN, FLD_DOST_MAX)
               values (32,     0,          '000308', 'Тиквички',          2,           2,         15,           -1,         5,            1,
                       2.800,       3.50,        0.00,        4.000,     2.000,        10.000);
insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU,  FLD_NAME,            FLD_MEASURE, FLD_GROUP, FLD_SUBGROUP, FLD_TRMARK, FLD_DESCRIPT, FLD_STAND,
                       FLD_DOST_PR, FLD_SELL_PR, FLD_MAX_DSC, FLD_BQUAN, FLD_DOST_MIN, FLD_DOST_MAX)
               values (33,     0,          '000309', 'Гъби печурки',      2,           2,         15,           -1,         5,            1,
                       6.500,       8.15,        0.00,        2.000,     1.000,        5.000);
insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU,  FLD_NAME,            FLD_MEASURE, FLD_GROUP, FLD_SUBGROUP, FLD_TRMARK, FLD_DESCRIPT, FLD_STAND,
                       FLD_DOST_PR, FLD_SELL_PR, FLD_MAX_DSC, FLD_BQUAN, FLD_DOST_MIN, FLD_DOST_MAX)
               values (34,     0,          '000310', 'Маруля',            1,           2,         15,           -1,         5,            1,
                       1.200,       1.50,        0.00,        10.000,    5.000,        20.000);
insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU,  FLD_NAME,            FLD_MEASURE, FLD_GROUP, FLD_SUBGROUP, FLD_TRMARK, FLD_DESCRIPT, FLD_STAND,
                       FLD_DOST_PR, FLD_SELL_PR, FLD_MAX_DSC, FLD_BQUAN, FLD_DOST_MIN, FLD_DOST_MAX)
               values (35,     0,          '000311', 'Магданоз (връзка)', 1,           2,         15,           -1,         5,            1,
                       0.500,       0.65,        0.00,        10.000,    5.000,        20.000);
insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU,  FLD_NAME,            FLD_MEASURE, FLD_GROUP, FLD_SUBGROUP, FLD_TRMARK, FLD_DESCRIPT, FLD_STAND,
                       FLD_DOST_PR, FLD_SELL_PR, FLD_MAX_DSC, FLD_BQUAN, FLD_DOST_MIN, FLD_DOST_MAX)
               values (36,     0,          '000312', 'Копър (връзка)',    1,           2,         15,           -1,         5,            1,
                       0.500,       0.65,        0.00,        10.000,    5.000,        20.000);
insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU,  FLD_NAME,            FLD_MEASURE, FLD_GROUP, FLD_SUBGROUP, FLD_TRMARK, FLD_DESCRIPT, FLD_STAND,
                       FLD_DOST_PR, FLD_SELL_PR, FLD_MAX_DSC, FLD_BQUAN, FLD_DOST_MIN, FLD_DOST_MAX)
               values (37,     0,          '000313', 'Лимони',            2,           2,         15,           -1,         5,            1,
                       3.600,       4.50,        0.00,        3.000,     2.000,        8.000);

/* ---- Goods: Dairy products and eggs (stand 1, the kitchen) ---- */
insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU,  FLD_NAME,           FLD_MEASURE, FLD_GROUP, FLD_SUBGROUP, FLD_TRMARK, FLD_DESCRIPT, FLD_STAND,
                       FLD_DOST_PR, FLD_SELL_PR, FLD_MAX_DSC, FLD_BQUAN, FLD_DOST_MIN, FLD_DOST_MAX)
               values (38,     0,          '000401', 'Сирене краве',     2,           2,         16,           5,          3,            1,
                       12.500,      15.60,       0.00,        5.000,     3.000,        12.000);
insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU,  FLD_NAME,           FLD_MEASURE, FLD_GROUP, FLD_SUBGROUP, FLD_TRMARK, FLD_DESCRIPT, FLD_STAND,
                       FLD_DOST_PR, FLD_SELL_PR, FLD_MAX_DSC, FLD_BQUAN, FLD_DOST_MIN, FLD_DOST_MAX)
               values (39,     0,          '000402', 'Кашкавал',         2,           2,         16,           5,          3,            1,
                       16.000,      20.00,       0.00,        3.000,     2.000,        8.000);
insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU,  FLD_NAME,           FLD_MEASURE, FLD_GROUP, FLD_SUBGROUP, FLD_TRMARK, FLD_DESCRIPT, FLD_STAND,
                       FLD_DOST_PR, FLD_SELL_PR, FLD_MAX_DSC, FLD_BQUAN, FLD_DOST_MIN, FLD_DOST_MAX)
               values (40,     0,          '000403', 'Кисело мляко',     2,           2,         16,           5,          3,            1,
                       3.000,       3.75,        0.00,        10.000,    6.000,        20.000);
insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU,  FLD_NAME,           FLD_MEASURE, FLD_GROUP, FLD_SUBGROUP, FLD_TRMARK, FLD_DESCRIPT, FLD_STAND,
                       FLD_DOST_PR, FLD_SELL_PR, FLD_MAX_DSC, FLD_BQUAN, FLD_DOST_MIN, FLD_DOST_MAX)
               values (41,     0,          '000404', 'Прясно мляко',     3,           2,         16,           5,          3,            1,
                       2.200,       2.75,        0.00,        10.000,    6.000,        20.000);
insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU,  FLD_NAME,           FLD_MEASURE, FLD_GROUP, FLD_SUBGROUP, FLD_TRMARK, FLD_DESCRIPT, FLD_STAND,
                       FLD_DOST_PR, FLD_SELL_PR, FLD_MAX_DSC, FLD_BQUAN, FLD_DOST_MIN, FLD_DOST_MAX)
               values (42,     0,          '000405', 'Яйца',             1,           2,         16,           -1,         5,            1,
                       0.350,       0.45,        0.00,        60.000,    30.000,       180.000);
insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU,  FLD_NAME,           FLD_MEASURE, FLD_GROUP, FLD_SUBGROUP, FLD_TRMARK, FLD_DESCRIPT, FLD_STAND,
                       FLD_DOST_PR, FLD_SELL_PR, FLD_MAX_DSC, FLD_BQUAN, FLD_DOST_MIN, FLD_DOST_MAX)
               values (43,     0,          '000406', 'Краве масло',      2,           2,         16,           5,          3,            1,
                       18.000,      22.50,       0.00,        1.000,     0.500,        3.000);
insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU,  FLD_NAME,           FLD_MEASURE, FLD_GROUP, FLD_SUBGROUP, FLD_TRMARK, FLD_DESCRIPT, FLD_STAND,
                       FLD_DOST_PR, FLD_SELL_PR, FLD_MAX_DSC, FLD_BQUAN, FLD_DOST_MIN, FLD_DOST_MAX)
               values (44,     0,          '000407', 'Сладолед ванилия', 2,           2,         16,           -1,         4,            1,
                       12.000,      15.00,       0.00,        4.000,     2.000,        10.000);

/* ---- Goods: Dry goods and spices (stand 1, the kitchen) ---- */
insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU,  FLD_NAME,             FLD_MEASURE, FLD_GROUP, FLD_SUBGROUP, FLD_TRMARK, FLD_DESCRIPT, FLD_STAND,
                       FLD_DOST_PR, FLD_SELL_PR, FLD_MAX_DSC, FLD_BQUAN, FLD_DOST_MIN, FLD_DOST_MAX)
               values (45,     0,          '000501', 'Слънчогледово олио', 3,           2,         17,           -1,         1,            1,
                       3.200,       4.00,        0.00,        10.000,    5.000,        20.000);
insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU,  FLD_NAME,             FLD_MEASURE, FLD_GROUP, FLD_SUBGROUP, FLD_TRMARK, FLD_DESCRIPT, FLD_STAND,
                       FLD_DOST_PR, FLD_SELL_PR, FLD_MAX_DSC, FLD_BQUAN, FLD_DOST_MIN, FLD_DOST_MAX)
               values (46,     0,          '000502', 'Винен оцет',         3,           2,         17,           -1,         1,            1,
                       1.500,       1.90,        0.00,        2.000,     1.000,        5.000);
insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU,  FLD_NAME,             FLD_MEASURE, FLD_GROUP, FLD_SUBGROUP, FLD_TRMARK, FLD_DESCRIPT, FLD_STAND,
                       FLD_DOST_PR, FLD_SELL_PR, FLD_MAX_DSC, FLD_BQUAN, FLD_DOST_MIN, FLD_DOST_MAX)
               values (47,     0,          '000503', 'Сол',                2,           2,         17,           -1,         6,            1,
                       0.800,       1.00,        0.00,        3.000,     1.000,        5.000);
insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU,  FLD_NAME,             FLD_MEASURE, FLD_GROUP, FLD_SUBGROUP, FLD_TRMARK, FLD_DESCRIPT, FLD_STAND,
                       FLD_DOST_PR, FLD_SELL_PR, FLD_MAX_DSC, FLD_BQUAN, FLD_DOST_MIN, FLD_DOST_MAX)
               values (48,     0,          '000504', 'Черен пипер',        2,           2,         17,           -1,         6,            1,
                       30.000,      37.50,       0.00,        0.500,     0.200,        1.000);
insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU,  FLD_NAME,             FLD_MEASURE, FLD_GROUP, FLD_SUBGROUP, FLD_TRMARK, FLD_DESCRIPT, FLD_STAND,
                       FLD_DOST_PR, FLD_SELL_PR, FLD_MAX_DSC, FLD_BQUAN, FLD_DOST_MIN, FLD_DOST_MAX)
               values (49,     0,          '000505', 'Брашно',             2,           2,         17,           -1,         6,            1,
                       1.400,       1.75,        0.00,        5.000,     3.000,        25.000);
insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU,  FLD_NAME,             FLD_MEASURE, FLD_GROUP, FLD_SUBGROUP, FLD_TRMARK, FLD_DESCRIPT, FLD_STAND,
                       FLD_DOST_PR, FLD_SELL_PR, FLD_MAX_DSC, FLD_BQUAN, FLD_DOST_MIN, FLD_DOST_MAX)
               values (50,     0,          '000506', 'Ориз',               2,           2,         17,           -1,         6,            1,
                       2.800,       3.50,        0.00,        5.000,     3.000,        10.000);
insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU,  FLD_NAME,             FLD_MEASURE, FLD_GROUP, FLD_SUBGROUP, FLD_TRMARK, FLD_DESCRIPT, FLD_STAND,
                       FLD_DOST_PR, FLD_SELL_PR, FLD_MAX_DSC, FLD_BQUAN, FLD_DOST_MIN, FLD_DOST_MAX)
               values (51,     0,          '000507', 'Боб зрял',           2,           2,         17,           -1,         6,            1,
                       4.200,       5.25,        0.00,        3.000,     2.000,        10.000);
insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU,  FLD_NAME,             FLD_MEASURE, FLD_GROUP, FLD_SUBGROUP, FLD_TRMARK, FLD_DESCRIPT, FLD_STAND,
                       FLD_DOST_PR, FLD_SELL_PR, FLD_MAX_DSC, FLD_BQUAN, FLD_DOST_MIN, FLD_DOST_MAX)
               values (52,     0,          '000508', 'Спагети',            2,           2,         17,           -1,         6,            1,
                       3.600,       4.50,        0.00,        3.000,     2.000,        10.000);
insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU,  FLD_NAME,             FLD_MEASURE, FLD_GROUP, FLD_SUBGROUP, FLD_TRMARK, FLD_DESCRIPT, FLD_STAND,
                       FLD_DOST_PR, FLD_SELL_PR, FLD_MAX_DSC, FLD_BQUAN, FLD_DOST_MIN, FLD_DOST_MAX)
               values (53,     0,          '000509', 'Захар',              2,           2,         17,           -1,         6,            1,
                       2.000,       2.50,        0.00,        5.000,     3.000,        10.000);
insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU,  FLD_NAME,             FLD_MEASURE, FLD_GROUP, FLD_SUBGROUP, FLD_TRMARK, FLD_DESCRIPT, FLD_STAND,
                       FLD_DOST_PR, FLD_SELL_PR, FLD_MAX_DSC, FLD_BQUAN, FLD_DOST_MIN, FLD_DOST_MAX)
               values (54,     0,          '000510', 'Хляб бял',           2,           2,         17,           -1,         6,            1,
                       2.400,       3.00,        0.00,        5.000,     3.000,        10.000);
insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU,  FLD_NAME,             FLD_MEASURE, FLD_GROUP, FLD_SUBGROUP, FLD_TRMARK, FLD_DESCRIPT, FLD_STAND,
                       FLD_DOST_PR, FLD_SELL_PR, FLD_MAX_DSC, FLD_BQUAN, FLD_DOST_MIN, FLD_DOST_MAX)
               values (55,     0,          '000511', 'Шоколад за готвене', 2,           2,         17,           -1,         6,            1,
                       15.000,      18.75,       0.00,        1.000,     0.500,        3.000);
insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU,  FLD_NAME,             FLD_MEASURE, FLD_GROUP, FLD_SUBGROUP, FLD_TRMARK, FLD_DESCRIPT, FLD_STAND,
                       FLD_DOST_PR, FLD_SELL_PR, FLD_MAX_DSC, FLD_BQUAN, FLD_DOST_MIN, FLD_DOST_MAX)
               values (56,     0,          '000512', 'Орехи',              2,           2,         17,           -1,         6,            1,
                       18.000,      22.50,       0.00,        1.000,     0.500,        3.000);
insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU,  FLD_NAME,             FLD_MEASURE, FLD_GROUP, FLD_SUBGROUP, FLD_TRMARK, FLD_DESCRIPT, FLD_STAND,
                       FLD_DOST_PR, FLD_SELL_PR, FLD_MAX_DSC, FLD_BQUAN, FLD_DOST_MIN, FLD_DOST_MAX)
               values (57,     0,          '000513', 'Пчелен мед',         2,           2,         17,           -1,         1,            1,
                       12.000,      15.00,       0.00,        2.000,     1.000,        5.000);
insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU,  FLD_NAME,             FLD_MEASURE, FLD_GROUP, FLD_SUBGROUP, FLD_TRMARK, FLD_DESCRIPT, FLD_STAND,
                       FLD_DOST_PR, FLD_SELL_PR, FLD_MAX_DSC, FLD_BQUAN, FLD_DOST_MIN, FLD_DOST_MAX)
               values (58,     0,          '000514', 'Джоджен сушен',      2,           2,         17,           -1,         6,            1,
                       20.000,      25.00,       0.00,        0.200,     0.100,        0.500);

/* ---- Recipes: Sauces, made by the kilogram and used by other recipes ---- */
insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU,  FLD_NAME,      FLD_MEASURE, FLD_GROUP, FLD_SUBGROUP, FLD_STAND, FLD_BASE, FLD_SELL_PR,
                       FLD_MAX_DSC, FLD_RECIPE_END)
               values (59,     1,          '001501', 'Чеснов сос',  2,           8,         -1,           1,         1.000,    0.00,
                       0.00,        1);
insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU,  FLD_NAME,      FLD_MEASURE, FLD_GROUP, FLD_SUBGROUP, FLD_STAND, FLD_BASE, FLD_SELL_PR,
                       FLD_MAX_DSC, FLD_RECIPE_END)
               values (60,     1,          '001502', 'Доматен сос', 2,           8,         -1,           1,         1.000,    0.00,
                       0.00,        1);

/* ---- Recipes: Salads ---- */
insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU,  FLD_NAME,           FLD_MEASURE, FLD_GROUP, FLD_SUBGROUP, FLD_STAND, FLD_BASE, FLD_SELL_PR,
                       FLD_MAX_DSC, FLD_RECIPE_END)
               values (61,     1,          '001001', 'Шопска салата',    4,           3,         -1,           1,         1.000,    6.90,
                       20.00,       1);
insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU,  FLD_NAME,           FLD_MEASURE, FLD_GROUP, FLD_SUBGROUP, FLD_STAND, FLD_BASE, FLD_SELL_PR,
                       FLD_MAX_DSC, FLD_RECIPE_END)
               values (62,     1,          '001002', 'Овчарска салата',  4,           3,         -1,           1,         1.000,    8.50,
                       20.00,       1);
insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU,  FLD_NAME,           FLD_MEASURE, FLD_GROUP, FLD_SUBGROUP, FLD_STAND, FLD_BASE, FLD_SELL_PR,
                       FLD_MAX_DSC, FLD_RECIPE_END)
               values (63,     1,          '001003', 'Зелена салата',    4,           3,         -1,           1,         1.000,    5.20,
                       20.00,       1);
insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU,  FLD_NAME,           FLD_MEASURE, FLD_GROUP, FLD_SUBGROUP, FLD_STAND, FLD_BASE, FLD_SELL_PR,
                       FLD_MAX_DSC, FLD_RECIPE_END)
               values (64,     1,          '001004', 'Салата Снежанка',  4,           3,         -1,           1,         1.000,    5.20,
                       20.00,       1);
insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU,  FLD_NAME,           FLD_MEASURE, FLD_GROUP, FLD_SUBGROUP, FLD_STAND, FLD_BASE, FLD_SELL_PR,
                       FLD_MAX_DSC, FLD_RECIPE_END)
               values (65,     1,          '001005', 'Картофена салата', 4,           3,         -1,           1,         1.000,    3.90,
                       20.00,       1);

/* ---- Recipes: Soups ---- */
insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU,  FLD_NAME,       FLD_MEASURE, FLD_GROUP, FLD_SUBGROUP, FLD_STAND, FLD_BASE, FLD_SELL_PR,
                       FLD_MAX_DSC, FLD_RECIPE_END)
               values (66,     1,          '001101', 'Таратор',      4,           4,         -1,           1,         1.000,    3.90,
                       20.00,       1);
insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU,  FLD_NAME,       FLD_MEASURE, FLD_GROUP, FLD_SUBGROUP, FLD_STAND, FLD_BASE, FLD_SELL_PR,
                       FLD_MAX_DSC, FLD_RECIPE_END)
               values (67,     1,          '001102', 'Пилешка супа', 4,           4,         -1,           1,         1.000,    4.50,
                       20.00,       1);
insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU,  FLD_NAME,       FLD_MEASURE, FLD_GROUP, FLD_SUBGROUP, FLD_STAND, FLD_BASE, FLD_SELL_PR,
                       FLD_MAX_DSC, FLD_RECIPE_END)
               values (68,     1,          '001103', 'Боб чорба',    4,           4,         -1,           1,         1.000,    3.90,
                       20.00,       1);

/* ---- Recipes: Main dishes ---- */
insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU,  FLD_NAME,                        FLD_MEASURE, FLD_GROUP, FLD_SUBGROUP, FLD_STAND, FLD_BASE,
                       FLD_SELL_PR, FLD_MAX_DSC, FLD_RECIPE_END)
               values (69,     1,          '001201', 'Свинска вратна пържола',        4,           5,         18,           1,         1.000,
                       12.90,       20.00,       1);
insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU,  FLD_NAME,                        FLD_MEASURE, FLD_GROUP, FLD_SUBGROUP, FLD_STAND, FLD_BASE,
                       FLD_SELL_PR, FLD_MAX_DSC, FLD_RECIPE_END)
               values (70,     1,          '001202', 'Пилешко филе с чеснов сос',     4,           5,         18,           1,         1.000,
                       11.50,       20.00,       1);
insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU,  FLD_NAME,                        FLD_MEASURE, FLD_GROUP, FLD_SUBGROUP, FLD_STAND, FLD_BASE,
                       FLD_SELL_PR, FLD_MAX_DSC, FLD_RECIPE_END)
               values (71,     1,          '001203', 'Кебапчета 3 бр.',               4,           5,         18,           1,         1.000,
                       6.90,        20.00,       1);
insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU,  FLD_NAME,                        FLD_MEASURE, FLD_GROUP, FLD_SUBGROUP, FLD_STAND, FLD_BASE,
                       FLD_SELL_PR, FLD_MAX_DSC, FLD_RECIPE_END)
               values (72,     1,          '001204', 'Кюфтета 3 бр.',                 4,           5,         18,           1,         1.000,
                       7.20,        20.00,       1);
insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU,  FLD_NAME,                        FLD_MEASURE, FLD_GROUP, FLD_SUBGROUP, FLD_STAND, FLD_BASE,
                       FLD_SELL_PR, FLD_MAX_DSC, FLD_RECIPE_END)
               values (73,     1,          '001205', 'Мешана скара',                  4,           5,         18,           1,         1.000,
                       13.90,       20.00,       1);
insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU,  FLD_NAME,                        FLD_MEASURE, FLD_GROUP, FLD_SUBGROUP, FLD_STAND, FLD_BASE,
                       FLD_SELL_PR, FLD_MAX_DSC, FLD_RECIPE_END)
               values (74,     1,          '001206', 'Пъстърва на скара',             4,           5,         18,           1,         1.000,
                       14.90,       20.00,       1);
insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU,  FLD_NAME,                        FLD_MEASURE, FLD_GROUP, FLD_SUBGROUP, FLD_STAND, FLD_BASE,
                       FLD_SELL_PR, FLD_MAX_DSC, FLD_RECIPE_END)
               values (75,     1,          '001207', 'Кюфтета в доматен сос',         4,           5,         19,           1,         1.000,
                       9.90,        20.00,       1);
insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU,  FLD_NAME,                        FLD_MEASURE, FLD_GROUP, FLD_SUBGROUP, FLD_STAND, FLD_BASE,
                       FLD_SELL_PR, FLD_MAX_DSC, FLD_RECIPE_END)
               values (76,     1,          '001208', 'Спагети Наполитана',            4,           5,         19,           1,         1.000,
                       8.50,        20.00,       1);
insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU,  FLD_NAME,                        FLD_MEASURE, FLD_GROUP, FLD_SUBGROUP, FLD_STAND, FLD_BASE,
                       FLD_SELL_PR, FLD_MAX_DSC, FLD_RECIPE_END)
               values (77,     1,          '001209', 'Пържени тиквички с чеснов сос', 4,           5,         19,           1,         1.000,
                       6.50,        20.00,       1);

/* ---- Recipes: Side dishes ---- */
insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU,  FLD_NAME,                     FLD_MEASURE, FLD_GROUP, FLD_SUBGROUP, FLD_STAND, FLD_BASE,
                       FLD_SELL_PR, FLD_MAX_DSC, FLD_RECIPE_END)
               values (78,     1,          '001301', 'Пържени картофи',            4,           6,         -1,           1,         1.000,
                       4.20,        20.00,       1);
insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU,  FLD_NAME,                     FLD_MEASURE, FLD_GROUP, FLD_SUBGROUP, FLD_STAND, FLD_BASE,
                       FLD_SELL_PR, FLD_MAX_DSC, FLD_RECIPE_END)
               values (79,     1,          '001302', 'Пържени картофи със сирене', 4,           6,         -1,           1,         1.000,
                       5.40,        20.00,       1);
insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU,  FLD_NAME,                     FLD_MEASURE, FLD_GROUP, FLD_SUBGROUP, FLD_STAND, FLD_BASE,
                       FLD_SELL_PR, FLD_MAX_DSC, FLD_RECIPE_END)
               values (80,     1,          '001303', 'Ориз гарнитура',             4,           6,         -1,           1,         1.000,
                       3.20,        20.00,       1);
insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU,  FLD_NAME,                     FLD_MEASURE, FLD_GROUP, FLD_SUBGROUP, FLD_STAND, FLD_BASE,
                       FLD_SELL_PR, FLD_MAX_DSC, FLD_RECIPE_END)
               values (81,     1,          '001304', 'Хляб (порция)',              4,           6,         -1,           1,         1.000,
                       1.00,        0.00,        1);

/* ---- Recipes: Desserts ---- */
insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU,  FLD_NAME,                     FLD_MEASURE, FLD_GROUP, FLD_SUBGROUP, FLD_STAND, FLD_BASE,
                       FLD_SELL_PR, FLD_MAX_DSC, FLD_RECIPE_END)
               values (82,     1,          '001401', 'Палачинка с шоколад',        4,           7,         -1,           1,         1.000,
                       4.90,        20.00,       1);
insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU,  FLD_NAME,                     FLD_MEASURE, FLD_GROUP, FLD_SUBGROUP, FLD_STAND, FLD_BASE,
                       FLD_SELL_PR, FLD_MAX_DSC, FLD_RECIPE_END)
               values (83,     1,          '001402', 'Сладолед (3 топки)',         4,           7,         -1,           1,         1.000,
                       4.50,        20.00,       1);
insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU,  FLD_NAME,                     FLD_MEASURE, FLD_GROUP, FLD_SUBGROUP, FLD_STAND, FLD_BASE,
                       FLD_SELL_PR, FLD_MAX_DSC, FLD_RECIPE_END)
               values (84,     1,          '001403', 'Кисело мляко с мед и орехи', 4,           7,         -1,           1,         1.000,
                       4.20,        20.00,       1);

/* ---- Recipes: Bar: coffee, tea and drinks by the glass ---- */
insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU,  FLD_NAME,                FLD_MEASURE, FLD_GROUP, FLD_SUBGROUP, FLD_STAND, FLD_BASE, FLD_SELL_PR,
                       FLD_MAX_DSC, FLD_RECIPE_END)
               values (85,     1,          '001601', 'Еспресо',               4,           1,         13,           2,         1.000,    2.20,
                       10.00,       1);
insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU,  FLD_NAME,                FLD_MEASURE, FLD_GROUP, FLD_SUBGROUP, FLD_STAND, FLD_BASE, FLD_SELL_PR,
                       FLD_MAX_DSC, FLD_RECIPE_END)
               values (86,     1,          '001602', 'Кафе с мляко',          4,           1,         13,           2,         1.000,    2.80,
                       10.00,       1);
insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU,  FLD_NAME,                FLD_MEASURE, FLD_GROUP, FLD_SUBGROUP, FLD_STAND, FLD_BASE, FLD_SELL_PR,
                       FLD_MAX_DSC, FLD_RECIPE_END)
               values (87,     1,          '001603', 'Капучино',              4,           1,         13,           2,         1.000,    3.50,
                       10.00,       1);
insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU,  FLD_NAME,                FLD_MEASURE, FLD_GROUP, FLD_SUBGROUP, FLD_STAND, FLD_BASE, FLD_SELL_PR,
                       FLD_MAX_DSC, FLD_RECIPE_END)
               values (88,     1,          '001604', 'Чай',                   4,           1,         13,           2,         1.000,    2.20,
                       10.00,       1);
insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU,  FLD_NAME,                FLD_MEASURE, FLD_GROUP, FLD_SUBGROUP, FLD_STAND, FLD_BASE, FLD_SELL_PR,
                       FLD_MAX_DSC, FLD_RECIPE_END)
               values (89,     1,          '001605', 'Наливна бира 0.5 л',    4,           1,         10,           2,         1.000,    3.20,
                       10.00,       1);
insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU,  FLD_NAME,                FLD_MEASURE, FLD_GROUP, FLD_SUBGROUP, FLD_STAND, FLD_BASE, FLD_SELL_PR,
                       FLD_MAX_DSC, FLD_RECIPE_END)
               values (90,     1,          '001606', 'Червено вино 150 мл',   4,           1,         11,           2,         1.000,    4.50,
                       10.00,       1);
insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU,  FLD_NAME,                FLD_MEASURE, FLD_GROUP, FLD_SUBGROUP, FLD_STAND, FLD_BASE, FLD_SELL_PR,
                       FLD_MAX_DSC, FLD_RECIPE_END)
               values (91,     1,          '001607', 'Бяло вино 150 мл',      4,           1,         11,           2,         1.000,    4.50,
                       10.00,       1);
insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU,  FLD_NAME,                FLD_MEASURE, FLD_GROUP, FLD_SUBGROUP, FLD_STAND, FLD_BASE, FLD_SELL_PR,
                       FLD_MAX_DSC, FLD_RECIPE_END)
               values (92,     1,          '001608', 'Гроздова ракия 50 мл',  4,           1,         12,           2,         1.000,    3.50,
                       10.00,       1);
insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU,  FLD_NAME,                FLD_MEASURE, FLD_GROUP, FLD_SUBGROUP, FLD_STAND, FLD_BASE, FLD_SELL_PR,
                       FLD_MAX_DSC, FLD_RECIPE_END)
               values (93,     1,          '001609', 'Гроздова ракия 100 мл', 4,           1,         12,           2,         1.000,    6.50,
                       10.00,       1);
insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU,  FLD_NAME,                FLD_MEASURE, FLD_GROUP, FLD_SUBGROUP, FLD_STAND, FLD_BASE, FLD_SELL_PR,
                       FLD_MAX_DSC, FLD_RECIPE_END)
               values (94,     1,          '001610', 'Уиски 50 мл',           4,           1,         12,           2,         1.000,    6.00,
                       10.00,       1);
insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU,  FLD_NAME,                FLD_MEASURE, FLD_GROUP, FLD_SUBGROUP, FLD_STAND, FLD_BASE, FLD_SELL_PR,
                       FLD_MAX_DSC, FLD_RECIPE_END)
               values (95,     1,          '001611', 'Водка 50 мл',           4,           1,         12,           2,         1.000,    4.00,
                       10.00,       1);
insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU,  FLD_NAME,                FLD_MEASURE, FLD_GROUP, FLD_SUBGROUP, FLD_STAND, FLD_BASE, FLD_SELL_PR,
                       FLD_MAX_DSC, FLD_RECIPE_END)
               values (96,     1,          '001612', 'Домашна лимонада',      4,           1,         9,            2,         1.000,    3.80,
                       10.00,       1);

set generator STOKI_ID_GEN to 96;

/* ---- Recipe contents: FLD_QUAN is the gross quantity of a component per FLD_BASE of the
   recipe, FLD_TREAT1 and FLD_TREAT2 the losses (negative) or gains of its two treatments in per
   cent. FLD_RECIPE 1 marks a component that is itself a recipe: the garlic and the tomato sauce
   are each used by two dishes, and the fries with cheese are the fries plus cheese. ---- */
/* Чеснов сос */
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (59, 40, 0, 0.8500, 0.000,   0.000);  -- Кисело мляко
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (59, 29, 0, 0.0600, -10.000, 0.000);  -- Чесън
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (59, 36, 0, 1.0000, 0.000,   0.000);  -- Копър (връзка)
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (59, 45, 0, 0.0800, 0.000,   0.000);  -- Слънчогледово олио
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (59, 47, 0, 0.0100, 0.000,   0.000);  -- Сол
/* Доматен сос */
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (60, 25, 0, 1.3000, -15.000, -20.000);  -- Домати
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (60, 28, 0, 0.2000, -10.000, 0.000  );  -- Лук кромид
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (60, 45, 0, 0.0600, 0.000,   0.000  );  -- Слънчогледово олио
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (60, 53, 0, 0.0100, 0.000,   0.000  );  -- Захар
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (60, 47, 0, 0.0120, 0.000,   0.000  );  -- Сол
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (60, 48, 0, 0.0020, 0.000,   0.000  );  -- Черен пипер
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (60, 35, 0, 0.5000, 0.000,   0.000  );  -- Магданоз (връзка)
/* Шопска салата */
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (61, 25, 0, 0.1500, -5.000,  0.000);  -- Домати
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (61, 26, 0, 0.1000, -10.000, 0.000);  -- Краставици
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (61, 27, 0, 0.0500, -15.000, 0.000);  -- Чушки
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (61, 28, 0, 0.0200, -10.000, 0.000);  -- Лук кромид
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (61, 38, 0, 0.0600, 0.000,   0.000);  -- Сирене краве
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (61, 35, 0, 0.1000, 0.000,   0.000);  -- Магданоз (връзка)
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (61, 45, 0, 0.0100, 0.000,   0.000);  -- Слънчогледово олио
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (61, 46, 0, 0.0050, 0.000,   0.000);  -- Винен оцет
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (61, 47, 0, 0.0020, 0.000,   0.000);  -- Сол
/* Овчарска салата */
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (62, 25, 0, 0.1200, -5.000,  0.000);  -- Домати
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (62, 26, 0, 0.0800, -10.000, 0.000);  -- Краставици
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (62, 27, 0, 0.0500, -15.000, 0.000);  -- Чушки
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (62, 33, 0, 0.0500, -10.000, 0.000);  -- Гъби печурки
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (62, 42, 0, 1.0000, 0.000,   0.000);  -- Яйца
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (62, 39, 0, 0.0400, 0.000,   0.000);  -- Кашкавал
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (62, 38, 0, 0.0400, 0.000,   0.000);  -- Сирене краве
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (62, 28, 0, 0.0200, -10.000, 0.000);  -- Лук кромид
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (62, 35, 0, 0.1000, 0.000,   0.000);  -- Магданоз (връзка)
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (62, 45, 0, 0.0150, 0.000,   0.000);  -- Слънчогледово олио
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (62, 46, 0, 0.0050, 0.000,   0.000);  -- Винен оцет
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (62, 47, 0, 0.0020, 0.000,   0.000);  -- Сол
/* Зелена салата */
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (63, 34, 0, 0.5000, -10.000, 0.000);  -- Маруля
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (63, 26, 0, 0.0800, -10.000, 0.000);  -- Краставици
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (63, 37, 0, 0.0200, 0.000,   0.000);  -- Лимони
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (63, 45, 0, 0.0100, 0.000,   0.000);  -- Слънчогледово олио
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (63, 47, 0, 0.0020, 0.000,   0.000);  -- Сол
/* Салата Снежанка */
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (64, 40, 0, 0.2000, 0.000,   0.000);  -- Кисело мляко
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (64, 26, 0, 0.1000, -10.000, 0.000);  -- Краставици
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (64, 29, 0, 0.0050, -10.000, 0.000);  -- Чесън
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (64, 36, 0, 0.1000, 0.000,   0.000);  -- Копър (връзка)
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (64, 56, 0, 0.0100, 0.000,   0.000);  -- Орехи
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (64, 45, 0, 0.0050, 0.000,   0.000);  -- Слънчогледово олио
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (64, 47, 0, 0.0020, 0.000,   0.000);  -- Сол
/* Картофена салата */
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (65, 30, 0, 0.2500, -20.000, 0.000);  -- Картофи
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (65, 28, 0, 0.0300, -10.000, 0.000);  -- Лук кромид
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (65, 35, 0, 0.1000, 0.000,   0.000);  -- Магданоз (връзка)
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (65, 45, 0, 0.0200, 0.000,   0.000);  -- Слънчогледово олио
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (65, 46, 0, 0.0100, 0.000,   0.000);  -- Винен оцет
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (65, 47, 0, 0.0030, 0.000,   0.000);  -- Сол
/* Таратор */
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (66, 40, 0, 0.1500, 0.000,   0.000);  -- Кисело мляко
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (66, 26, 0, 0.0800, -10.000, 0.000);  -- Краставици
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (66, 29, 0, 0.0050, -10.000, 0.000);  -- Чесън
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (66, 36, 0, 0.1000, 0.000,   0.000);  -- Копър (връзка)
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (66, 56, 0, 0.0100, 0.000,   0.000);  -- Орехи
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (66, 45, 0, 0.0050, 0.000,   0.000);  -- Слънчогледово олио
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (66, 47, 0, 0.0020, 0.000,   0.000);  -- Сол
/* Пилешка супа */
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (67, 20, 0, 0.0600, 0.000,   0.000);  -- Пилешко филе
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (67, 30, 0, 0.0500, -20.000, 0.000);  -- Картофи
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (67, 31, 0, 0.0300, -15.000, 0.000);  -- Моркови
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (67, 50, 0, 0.0150, 0.000,   0.000);  -- Ориз
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (67, 42, 0, 0.5000, 0.000,   0.000);  -- Яйца
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (67, 41, 0, 0.0300, 0.000,   0.000);  -- Прясно мляко
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (67, 49, 0, 0.0050, 0.000,   0.000);  -- Брашно
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (67, 37, 0, 0.0100, 0.000,   0.000);  -- Лимони
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (67, 35, 0, 0.0500, 0.000,   0.000);  -- Магданоз (връзка)
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (67, 47, 0, 0.0030, 0.000,   0.000);  -- Сол
/* Боб чорба */
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (68, 51, 0, 0.0700, 0.000,   0.000);  -- Боб зрял
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (68, 28, 0, 0.0300, -10.000, 0.000);  -- Лук кромид
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (68, 31, 0, 0.0200, -15.000, 0.000);  -- Моркови
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (68, 27, 0, 0.0200, -15.000, 0.000);  -- Чушки
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (68, 25, 0, 0.0300, -5.000,  0.000);  -- Домати
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (68, 45, 0, 0.0150, 0.000,   0.000);  -- Слънчогледово олио
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (68, 58, 0, 0.0010, 0.000,   0.000);  -- Джоджен сушен
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (68, 47, 0, 0.0030, 0.000,   0.000);  -- Сол
/* Свинска вратна пържола */
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (69, 19, 0, 0.3000, 0.000, -25.000);  -- Свинско месо (врат)
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (69, 45, 0, 0.0100, 0.000, 0.000  );  -- Слънчогледово олио
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (69, 47, 0, 0.0030, 0.000, 0.000  );  -- Сол
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (69, 48, 0, 0.0010, 0.000, 0.000  );  -- Черен пипер
/* Пилешко филе с чеснов сос */
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (70, 20, 0, 0.2500, 0.000, -20.000);  -- Пилешко филе
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (70, 59, 1, 0.0600, 0.000, 0.000  );  -- Чеснов сос
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (70, 45, 0, 0.0100, 0.000, 0.000  );  -- Слънчогледово олио
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (70, 47, 0, 0.0020, 0.000, 0.000  );  -- Сол
/* Кебапчета 3 бр. */
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (71, 22, 0, 3.0000, 0.000, 0.000);  -- Кебапче (полуфабрикат)
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (71, 45, 0, 0.0050, 0.000, 0.000);  -- Слънчогледово олио
/* Кюфтета 3 бр. */
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (72, 23, 0, 3.0000, 0.000, 0.000);  -- Кюфте (полуфабрикат)
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (72, 45, 0, 0.0050, 0.000, 0.000);  -- Слънчогледово олио
/* Мешана скара */
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (73, 22, 0, 1.0000, 0.000, 0.000  );  -- Кебапче (полуфабрикат)
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (73, 23, 0, 1.0000, 0.000, 0.000  );  -- Кюфте (полуфабрикат)
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (73, 19, 0, 0.1200, 0.000, -25.000);  -- Свинско месо (врат)
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (73, 20, 0, 0.1000, 0.000, -20.000);  -- Пилешко филе
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (73, 45, 0, 0.0100, 0.000, 0.000  );  -- Слънчогледово олио
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (73, 47, 0, 0.0020, 0.000, 0.000  );  -- Сол
/* Пъстърва на скара */
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (74, 24, 0, 0.3500, -30.000, 0.000);  -- Пъстърва
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (74, 37, 0, 0.0300, 0.000,   0.000);  -- Лимони
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (74, 45, 0, 0.0150, 0.000,   0.000);  -- Слънчогледово олио
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (74, 47, 0, 0.0030, 0.000,   0.000);  -- Сол
/* Кюфтета в доматен сос */
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (75, 21, 0, 0.2000, 0.000,   -15.000);  -- Кайма смес
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (75, 28, 0, 0.0300, -10.000, 0.000  );  -- Лук кромид
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (75, 42, 0, 0.5000, 0.000,   0.000  );  -- Яйца
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (75, 49, 0, 0.0100, 0.000,   0.000  );  -- Брашно
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (75, 60, 1, 0.1500, 0.000,   0.000  );  -- Доматен сос
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (75, 45, 0, 0.0200, 0.000,   0.000  );  -- Слънчогледово олио
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (75, 47, 0, 0.0030, 0.000,   0.000  );  -- Сол
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (75, 48, 0, 0.0010, 0.000,   0.000  );  -- Черен пипер
/* Спагети Наполитана */
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (76, 52, 0, 0.1200, 0.000, 120.000);  -- Спагети
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (76, 60, 1, 0.1000, 0.000, 0.000  );  -- Доматен сос
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (76, 39, 0, 0.0300, 0.000, 0.000  );  -- Кашкавал
/* Пържени тиквички с чеснов сос */
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (77, 32, 0, 0.2500, -10.000, 0.000);  -- Тиквички
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (77, 49, 0, 0.0300, 0.000,   0.000);  -- Брашно
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (77, 45, 0, 0.0500, 0.000,   0.000);  -- Слънчогледово олио
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (77, 47, 0, 0.0030, 0.000,   0.000);  -- Сол
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (77, 59, 1, 0.0800, 0.000,   0.000);  -- Чеснов сос
/* Пържени картофи */
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (78, 30, 0, 0.3000, -20.000, -25.000);  -- Картофи
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (78, 45, 0, 0.0400, 0.000,   0.000  );  -- Слънчогледово олио
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (78, 47, 0, 0.0030, 0.000,   0.000  );  -- Сол
/* Пържени картофи със сирене */
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (79, 78, 1, 1.0000, 0.000, 0.000);  -- Пържени картофи
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (79, 38, 0, 0.0500, 0.000, 0.000);  -- Сирене краве
/* Ориз гарнитура */
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (80, 50, 0, 0.0800, 0.000, 150.000);  -- Ориз
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (80, 43, 0, 0.0100, 0.000, 0.000  );  -- Краве масло
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (80, 47, 0, 0.0020, 0.000, 0.000  );  -- Сол
/* Хляб (порция) */
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (81, 54, 0, 0.1000, 0.000, 0.000);  -- Хляб бял
/* Палачинка с шоколад */
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (82, 49, 0, 0.0500, 0.000, 0.000);  -- Брашно
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (82, 41, 0, 0.1000, 0.000, 0.000);  -- Прясно мляко
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (82, 42, 0, 1.0000, 0.000, 0.000);  -- Яйца
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (82, 53, 0, 0.0100, 0.000, 0.000);  -- Захар
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (82, 45, 0, 0.0100, 0.000, 0.000);  -- Слънчогледово олио
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (82, 55, 0, 0.0400, 0.000, 0.000);  -- Шоколад за готвене
/* Сладолед (3 топки) */
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (83, 44, 0, 0.1500, 0.000, 0.000);  -- Сладолед ванилия
/* Кисело мляко с мед и орехи */
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (84, 40, 0, 0.2000, 0.000, 0.000);  -- Кисело мляко
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (84, 57, 0, 0.0300, 0.000, 0.000);  -- Пчелен мед
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (84, 56, 0, 0.0200, 0.000, 0.000);  -- Орехи
/* Еспресо */
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (85, 16, 0, 0.0080, 0.000, 0.000);  -- Кафе на зърна
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (85, 18, 0, 1.0000, 0.000, 0.000);  -- Захар (пакетче 5 г)
/* Кафе с мляко */
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (86, 16, 0, 0.0080, 0.000, 0.000);  -- Кафе на зърна
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (86, 41, 0, 0.0500, 0.000, 0.000);  -- Прясно мляко
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (86, 18, 0, 1.0000, 0.000, 0.000);  -- Захар (пакетче 5 г)
/* Капучино */
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (87, 16, 0, 0.0080, 0.000, 0.000);  -- Кафе на зърна
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (87, 41, 0, 0.1200, 0.000, 0.000);  -- Прясно мляко
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (87, 55, 0, 0.0030, 0.000, 0.000);  -- Шоколад за готвене
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (87, 18, 0, 1.0000, 0.000, 0.000);  -- Захар (пакетче 5 г)
/* Чай */
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (88, 17, 0, 1.0000, 0.000, 0.000);  -- Чай билков (пакетче)
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (88, 18, 0, 1.0000, 0.000, 0.000);  -- Захар (пакетче 5 г)
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (88, 37, 0, 0.0100, 0.000, 0.000);  -- Лимони
/* Наливна бира 0.5 л */
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (89, 9, 0, 0.5000, 0.000, 0.000);  -- Бира наливна (кег 30 л)
/* Червено вино 150 мл */
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (90, 10, 0, 0.1500, 0.000, 0.000);  -- Червено вино Мерло
/* Бяло вино 150 мл */
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (91, 11, 0, 0.1500, 0.000, 0.000);  -- Бяло вино Шардоне
/* Гроздова ракия 50 мл */
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (92, 13, 0, 0.0500, 0.000, 0.000);  -- Гроздова ракия
/* Гроздова ракия 100 мл */
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (93, 13, 0, 0.1000, 0.000, 0.000);  -- Гроздова ракия
/* Уиски 50 мл */
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (94, 14, 0, 0.0500, 0.000, 0.000);  -- Уиски
/* Водка 50 мл */
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (95, 15, 0, 0.0500, 0.000, 0.000);  -- Водка
/* Домашна лимонада */
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (96, 37, 0, 0.0800, 0.000, 0.000);  -- Лимони
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (96, 53, 0, 0.0300, 0.000, 0.000);  -- Захар
insert into TBL_STOCKITEMS (FLD_ID, FLD_STOCK_ID, FLD_RECIPE, FLD_QUAN, FLD_TREAT1, FLD_TREAT2) values (96, 2,  0, 1.0000, 0.000, 0.000);  -- Газирана вода 0.5 л

/* ---- What follows from the figures above, computed as the back office computes it. ---- */

/* Quantities after the treatments. */
update TBL_STOCKITEMS set
    FLD_QUAN1 = round(FLD_QUAN * (100 + FLD_TREAT1) / 100, 4),
    FLD_QUAN2 = round(round(FLD_QUAN * (100 + FLD_TREAT1) / 100, 4) * (100 + FLD_TREAT2) / 100, 4),
    FLD_DATA = current_date - 30, FLD_TIME = time '10:00:00';

/* Costs: a component costs its delivery price times its gross quantity (per the base quantity of
   the component), a recipe the sum of its components. The second round prices the recipes that
   contain recipes, once those have their cost. */
update TBL_STOCKITEMS i set
    FLD_DOST_PRICE = (select s.FLD_DOST_PR from TBL_STOKI s where s.FLD_ID = i.FLD_STOCK_ID),
    FLD_PRICE = (select iif(s.FLD_BASE > 0, round(s.FLD_DOST_PR * i.FLD_QUAN / s.FLD_BASE, 3), 0)
                 from TBL_STOKI s where s.FLD_ID = i.FLD_STOCK_ID);
update TBL_STOKI r set FLD_DOST_PR = (select sum(i.FLD_PRICE) from TBL_STOCKITEMS i where i.FLD_ID = r.FLD_ID)
  where r.FLD_RECIPE = 1;
update TBL_STOCKITEMS i set
    FLD_DOST_PRICE = (select s.FLD_DOST_PR from TBL_STOKI s where s.FLD_ID = i.FLD_STOCK_ID),
    FLD_PRICE = (select iif(s.FLD_BASE > 0, round(s.FLD_DOST_PR * i.FLD_QUAN / s.FLD_BASE, 3), 0)
                 from TBL_STOKI s where s.FLD_ID = i.FLD_STOCK_ID);
update TBL_STOKI r set FLD_DOST_PR = (select sum(i.FLD_PRICE) from TBL_STOCKITEMS i where i.FLD_ID = r.FLD_ID)
  where r.FLD_RECIPE = 1;

/* Opening value of goods at their delivery price; mark-up of goods and recipes on their cost. */
update TBL_STOKI set FLD_BSUMA = round(FLD_BQUAN * FLD_DOST_PR, 2) where FLD_RECIPE = 0;
update TBL_STOKI set FLD_NADC = iif(FLD_DOST_PR > 0 and FLD_SELL_PR > 0,
                                    round((FLD_SELL_PR / FLD_DOST_PR - 1) * 100, 2), 0);

/* Every item was entered by the administrator a month ago. */
update TBL_STOKI set FLD_DATA = current_date - 30, FLD_EDIT_DATA = current_date - 30, FLD_USER = 4;

/* ---- Vendor prices, with the vendor's own code where it has one. FLD_MAIN marks the main
   vendor of an item. Vendors: 1 Месокомбинат Балкан, 2 Напитки Дистрибуция, 3 Зеленчуков
   пазар Тракия, 6 Пекарна Зрънце (which also offers the cola). ---- */
insert into TBL_VPRICE (FLD_STOCK_ID, FLD_DOST, FLD_PRICE, FLD_MAIN, FLD_EXTERN_PLU, FLD_DATA, FLD_TIME, FLD_USER) values (19, 1, 11.40, 1, 'МБ-101',  current_date - 30, time '10:00:00', 4);  -- Свинско месо (врат)
insert into TBL_VPRICE (FLD_STOCK_ID, FLD_DOST, FLD_PRICE, FLD_MAIN, FLD_EXTERN_PLU, FLD_DATA, FLD_TIME, FLD_USER) values (20, 1, 10.80, 1, 'МБ-102',  current_date - 30, time '10:00:00', 4);  -- Пилешко филе
insert into TBL_VPRICE (FLD_STOCK_ID, FLD_DOST, FLD_PRICE, FLD_MAIN, FLD_EXTERN_PLU, FLD_DATA, FLD_TIME, FLD_USER) values (21, 1, 9.90,  1, 'МБ-103',  current_date - 30, time '10:00:00', 4);  -- Кайма смес
insert into TBL_VPRICE (FLD_STOCK_ID, FLD_DOST, FLD_PRICE, FLD_MAIN, FLD_EXTERN_PLU, FLD_DATA, FLD_TIME, FLD_USER) values (22, 1, 0.54,  1, 'МБ-104',  current_date - 30, time '10:00:00', 4);  -- Кебапче (полуфабрикат)
insert into TBL_VPRICE (FLD_STOCK_ID, FLD_DOST, FLD_PRICE, FLD_MAIN, FLD_EXTERN_PLU, FLD_DATA, FLD_TIME, FLD_USER) values (23, 1, 0.60,  1, 'МБ-105',  current_date - 30, time '10:00:00', 4);  -- Кюфте (полуфабрикат)
insert into TBL_VPRICE (FLD_STOCK_ID, FLD_DOST, FLD_PRICE, FLD_MAIN, FLD_EXTERN_PLU, FLD_DATA, FLD_TIME, FLD_USER) values (24, 1, 13.80, 1, 'МБ-106',  current_date - 30, time '10:00:00', 4);  -- Пъстърва
insert into TBL_VPRICE (FLD_STOCK_ID, FLD_DOST, FLD_PRICE, FLD_MAIN, FLD_EXTERN_PLU, FLD_DATA, FLD_TIME, FLD_USER) values (1,  2, 0.45,  1, 'НД-2001', current_date - 30, time '10:00:00', 4);  -- Минерална вода 0.5 л
insert into TBL_VPRICE (FLD_STOCK_ID, FLD_DOST, FLD_PRICE, FLD_MAIN, FLD_EXTERN_PLU, FLD_DATA, FLD_TIME, FLD_USER) values (2,  2, 0.50,  1, 'НД-2002', current_date - 30, time '10:00:00', 4);  -- Газирана вода 0.5 л
insert into TBL_VPRICE (FLD_STOCK_ID, FLD_DOST, FLD_PRICE, FLD_MAIN, FLD_EXTERN_PLU, FLD_DATA, FLD_TIME, FLD_USER) values (3,  2, 0.85,  1, 'НД-2003', current_date - 30, time '10:00:00', 4);  -- Кола 0.33 л
insert into TBL_VPRICE (FLD_STOCK_ID, FLD_DOST, FLD_PRICE, FLD_MAIN, FLD_EXTERN_PLU, FLD_DATA, FLD_TIME, FLD_USER) values (4,  2, 0.85,  1, 'НД-2004', current_date - 30, time '10:00:00', 4);  -- Оранжада 0.33 л
insert into TBL_VPRICE (FLD_STOCK_ID, FLD_DOST, FLD_PRICE, FLD_MAIN, FLD_EXTERN_PLU, FLD_DATA, FLD_TIME, FLD_USER) values (5,  2, 0.90,  1, 'НД-2005', current_date - 30, time '10:00:00', 4);  -- Тоник 0.33 л
insert into TBL_VPRICE (FLD_STOCK_ID, FLD_DOST, FLD_PRICE, FLD_MAIN, FLD_EXTERN_PLU, FLD_DATA, FLD_TIME, FLD_USER) values (6,  2, 1.10,  1, 'НД-2006', current_date - 30, time '10:00:00', 4);  -- Натурален сок портокал 0.25 л
insert into TBL_VPRICE (FLD_STOCK_ID, FLD_DOST, FLD_PRICE, FLD_MAIN, FLD_EXTERN_PLU, FLD_DATA, FLD_TIME, FLD_USER) values (7,  2, 1.20,  1, 'НД-2007', current_date - 30, time '10:00:00', 4);  -- Бира светла 0.5 л
insert into TBL_VPRICE (FLD_STOCK_ID, FLD_DOST, FLD_PRICE, FLD_MAIN, FLD_EXTERN_PLU, FLD_DATA, FLD_TIME, FLD_USER) values (8,  2, 1.45,  1, 'НД-2008', current_date - 30, time '10:00:00', 4);  -- Бира тъмна 0.5 л
insert into TBL_VPRICE (FLD_STOCK_ID, FLD_DOST, FLD_PRICE, FLD_MAIN, FLD_EXTERN_PLU, FLD_DATA, FLD_TIME, FLD_USER) values (9,  2, 2.40,  1, 'НД-2009', current_date - 30, time '10:00:00', 4);  -- Бира наливна (кег 30 л)
insert into TBL_VPRICE (FLD_STOCK_ID, FLD_DOST, FLD_PRICE, FLD_MAIN, FLD_EXTERN_PLU, FLD_DATA, FLD_TIME, FLD_USER) values (10, 2, 10.00, 1, 'НД-2010', current_date - 30, time '10:00:00', 4);  -- Червено вино Мерло
insert into TBL_VPRICE (FLD_STOCK_ID, FLD_DOST, FLD_PRICE, FLD_MAIN, FLD_EXTERN_PLU, FLD_DATA, FLD_TIME, FLD_USER) values (11, 2, 10.40, 1, 'НД-2011', current_date - 30, time '10:00:00', 4);  -- Бяло вино Шардоне
insert into TBL_VPRICE (FLD_STOCK_ID, FLD_DOST, FLD_PRICE, FLD_MAIN, FLD_EXTERN_PLU, FLD_DATA, FLD_TIME, FLD_USER) values (12, 2, 9.80,  1, 'НД-2012', current_date - 30, time '10:00:00', 4);  -- Каберне Совиньон 0.75 л
insert into TBL_VPRICE (FLD_STOCK_ID, FLD_DOST, FLD_PRICE, FLD_MAIN, FLD_EXTERN_PLU, FLD_DATA, FLD_TIME, FLD_USER) values (13, 2, 18.00, 1, 'НД-2013', current_date - 30, time '10:00:00', 4);  -- Гроздова ракия
insert into TBL_VPRICE (FLD_STOCK_ID, FLD_DOST, FLD_PRICE, FLD_MAIN, FLD_EXTERN_PLU, FLD_DATA, FLD_TIME, FLD_USER) values (14, 2, 32.00, 1, 'НД-2014', current_date - 30, time '10:00:00', 4);  -- Уиски
insert into TBL_VPRICE (FLD_STOCK_ID, FLD_DOST, FLD_PRICE, FLD_MAIN, FLD_EXTERN_PLU, FLD_DATA, FLD_TIME, FLD_USER) values (15, 2, 16.00, 1, 'НД-2015', current_date - 30, time '10:00:00', 4);  -- Водка
insert into TBL_VPRICE (FLD_STOCK_ID, FLD_DOST, FLD_PRICE, FLD_MAIN, FLD_EXTERN_PLU, FLD_DATA, FLD_TIME, FLD_USER) values (25, 3, 3.20,  1, null,      current_date - 30, time '10:00:00', 4);  -- Домати
insert into TBL_VPRICE (FLD_STOCK_ID, FLD_DOST, FLD_PRICE, FLD_MAIN, FLD_EXTERN_PLU, FLD_DATA, FLD_TIME, FLD_USER) values (26, 3, 2.60,  1, null,      current_date - 30, time '10:00:00', 4);  -- Краставици
insert into TBL_VPRICE (FLD_STOCK_ID, FLD_DOST, FLD_PRICE, FLD_MAIN, FLD_EXTERN_PLU, FLD_DATA, FLD_TIME, FLD_USER) values (27, 3, 3.50,  1, null,      current_date - 30, time '10:00:00', 4);  -- Чушки
insert into TBL_VPRICE (FLD_STOCK_ID, FLD_DOST, FLD_PRICE, FLD_MAIN, FLD_EXTERN_PLU, FLD_DATA, FLD_TIME, FLD_USER) values (28, 3, 1.20,  1, null,      current_date - 30, time '10:00:00', 4);  -- Лук кромид
insert into TBL_VPRICE (FLD_STOCK_ID, FLD_DOST, FLD_PRICE, FLD_MAIN, FLD_EXTERN_PLU, FLD_DATA, FLD_TIME, FLD_USER) values (30, 3, 1.30,  1, null,      current_date - 30, time '10:00:00', 4);  -- Картофи
insert into TBL_VPRICE (FLD_STOCK_ID, FLD_DOST, FLD_PRICE, FLD_MAIN, FLD_EXTERN_PLU, FLD_DATA, FLD_TIME, FLD_USER) values (34, 3, 1.20,  1, null,      current_date - 30, time '10:00:00', 4);  -- Маруля
insert into TBL_VPRICE (FLD_STOCK_ID, FLD_DOST, FLD_PRICE, FLD_MAIN, FLD_EXTERN_PLU, FLD_DATA, FLD_TIME, FLD_USER) values (38, 3, 12.50, 1, null,      current_date - 30, time '10:00:00', 4);  -- Сирене краве
insert into TBL_VPRICE (FLD_STOCK_ID, FLD_DOST, FLD_PRICE, FLD_MAIN, FLD_EXTERN_PLU, FLD_DATA, FLD_TIME, FLD_USER) values (40, 3, 3.00,  1, null,      current_date - 30, time '10:00:00', 4);  -- Кисело мляко
insert into TBL_VPRICE (FLD_STOCK_ID, FLD_DOST, FLD_PRICE, FLD_MAIN, FLD_EXTERN_PLU, FLD_DATA, FLD_TIME, FLD_USER) values (41, 3, 2.20,  1, null,      current_date - 30, time '10:00:00', 4);  -- Прясно мляко
insert into TBL_VPRICE (FLD_STOCK_ID, FLD_DOST, FLD_PRICE, FLD_MAIN, FLD_EXTERN_PLU, FLD_DATA, FLD_TIME, FLD_USER) values (42, 3, 0.35,  1, null,      current_date - 30, time '10:00:00', 4);  -- Яйца
insert into TBL_VPRICE (FLD_STOCK_ID, FLD_DOST, FLD_PRICE, FLD_MAIN, FLD_EXTERN_PLU, FLD_DATA, FLD_TIME, FLD_USER) values (54, 6, 2.40,  1, 'Х-1',     current_date - 30, time '10:00:00', 4);  -- Хляб бял
insert into TBL_VPRICE (FLD_STOCK_ID, FLD_DOST, FLD_PRICE, FLD_MAIN, FLD_EXTERN_PLU, FLD_DATA, FLD_TIME, FLD_USER) values (3,  6, 0.90,  0, null,      current_date - 30, time '10:00:00', 4);  -- Кола 0.33 л
