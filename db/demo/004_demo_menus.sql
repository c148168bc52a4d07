/* The demo restaurant: the menus of the register.
   Menu codes are four digits with leading zeros, as the register looks them up. Each line sells
   a stock item (bottled drinks) or a recipe (dishes, coffee, drinks by the glass) at the sale
   price FLD_SELL_PR1, and is prepared at stand 1, the kitchen, or stand 2, the bar. FLD_GROUP
   is the menu group. */

/* ---- Menus ---- */
insert into TBL_MENU (FLD_ID, FLD_NAME, FLD_DTTIME, FLD_DTTIME_EDIT, FLD_USER) values (1, 'Основно меню',        current_timestamp - 30, current_timestamp - 30, 4);
insert into TBL_MENU (FLD_ID, FLD_NAME, FLD_DTTIME, FLD_DTTIME_EDIT, FLD_USER) values (2, 'Сезонно меню (лято)', current_timestamp - 30, current_timestamp - 30, 4);
set generator MENU_ID_GEN to 2;

/* ---- Menu 1, the main menu. Codes by tens: 0001 salads, 0011 soups, 0021 main dishes, 0031
   side dishes, 0041 desserts, 0051 hot drinks, 0061 soft drinks, 0071 beer, 0081 wine, 0091
   spirits. The trout is out of stock: its line is disabled, and the register answers its code
   with "ЗАБРАНЕНА СТОКА!". ---- */
insert into TBL_MENU_ITEMS (FLD_MENU_ID, FLD_ID, FLD_PLU, FLD_NAME, FLD_STOCK_ID, FLD_STAND, FLD_GROUP, FLD_SELL_PR1, FLD_DISABLE) values (1, 1,  '0001', 'Шопска салата',        61, 1, 3, 6.90,  0);
insert into TBL_MENU_ITEMS (FLD_MENU_ID, FLD_ID, FLD_PLU, FLD_NAME, FLD_STOCK_ID, FLD_STAND, FLD_GROUP, FLD_SELL_PR1, FLD_DISABLE) values (1, 2,  '0002', 'Овчарска салата',      62, 1, 3, 8.50,  0);
insert into TBL_MENU_ITEMS (FLD_MENU_ID, FLD_ID, FLD_PLU, FLD_NAME, FLD_STOCK_ID, FLD_STAND, FLD_GROUP, FLD_SELL_PR1, FLD_DISABLE) values (1, 3,  '0003', 'Зелена салата',        63, 1, 3, 5.20,  0);
insert into TBL_MENU_ITEMS (FLD_MENU_ID, FLD_ID, FLD_PLU, FLD_NAME, FLD_STOCK_ID, FLD_STAND, FLD_GROUP, FLD_SELL_PR1, FLD_DISABLE) values (1, 4,  '0004', 'Салата Снежанка',      64, 1, 3, 5.20,  0);
insert into TBL_MENU_ITEMS (FLD_MENU_ID, FLD_ID, FLD_PLU, FLD_NAME, FLD_STOCK_ID, FLD_STAND, FLD_GROUP, FLD_SELL_PR1, FLD_DISABLE) values (1, 5,  '0005', 'Картофена салата',     65, 1, 3, 3.90,  0);
insert into TBL_MENU_ITEMS (FLD_MENU_ID, FLD_ID, FLD_PLU, FLD_NAME, FLD_STOCK_ID, FLD_STAND, FLD_GROUP, FLD_SELL_PR1, FLD_DISABLE) values (1, 6,  '0011', 'Таратор',              66, 1, 4, 3.90,  0);
insert into TBL_MENU_ITEMS (FLD_MENU_ID, FLD_ID, FLD_PLU, FLD_NAME, FLD_STOCK_ID, FLD_STAND, FLD_GROUP, FLD_SELL_PR1, FLD_DISABLE) values (1, 7,  '0012', 'Пилешка супа',         67, 1, 4, 4.50,  0);
insert into TBL_MENU_ITEMS (FLD_MENU_ID, FLD_ID, FLD_PLU, FLD_NAME, FLD_STOCK_ID, FLD_STAND, FLD_GROUP, FLD_SELL_PR1, FLD_DISABLE) values (1, 8,  '0013', 'Боб чорба',            68, 1, 4, 3.90,  0);
insert into TBL_MENU_ITEMS (FLD_MENU_ID, FLD_ID, FLD_PLU, FLD_NAME, FLD_STOCK_ID, FLD_STAND, FLD_GROUP, FLD_SELL_PR1, FLD_DISABLE) values (1, 9,  '0021', 'Свинска пържола',      69, 1, 5, 12.90, 0);
insert into TBL_MENU_ITEMS (FLD_MENU_ID, FLD_ID, FLD_PLU, FLD_NAME, FLD_STOCK_ID, FLD_STAND, FLD_GROUP, FLD_SELL_PR1, FLD_DISABLE) values (1, 10, '0022', 'Пилешко с чесн. сос',  70, 1, 5, 11.50, 0);
insert into TBL_MENU_ITEMS (FLD_MENU_ID, FLD_ID, FLD_PLU, FLD_NAME, FLD_STOCK_ID, FLD_STAND, FLD_GROUP, FLD_SELL_PR1, FLD_DISABLE) values (1, 11, '0023', 'Кебапчета 3 бр.',      71, 1, 5, 6.90,  0);
insert into TBL_MENU_ITEMS (FLD_MENU_ID, FLD_ID, FLD_PLU, FLD_NAME, FLD_STOCK_ID, FLD_STAND, FLD_GROUP, FLD_SELL_PR1, FLD_DISABLE) values (1, 12, '0024', 'Кюфтета 3 бр.',        72, 1, 5, 7.20,  0);
insert into TBL_MENU_ITEMS (FLD_MENU_ID, FLD_ID, FLD_PLU, FLD_NAME, FLD_STOCK_ID, FLD_STAND, FLD_GROUP, FLD_SELL_PR1, FLD_DISABLE) values (1, 13, '0025', 'Мешана скара',         73, 1, 5, 13.90, 0);
insert into TBL_MENU_ITEMS (FLD_MENU_ID, FLD_ID, FLD_PLU, FLD_NAME, FLD_STOCK_ID, FLD_STAND, FLD_GROUP, FLD_SELL_PR1, FLD_DISABLE) values (1, 14, '0026', 'Пъстърва на скара',    74, 1, 5, 14.90, 1);
insert into TBL_MENU_ITEMS (FLD_MENU_ID, FLD_ID, FLD_PLU, FLD_NAME, FLD_STOCK_ID, FLD_STAND, FLD_GROUP, FLD_SELL_PR1, FLD_DISABLE) values (1, 15, '0027', 'Кюфтета в дом. сос',   75, 1, 5, 9.90,  0);
insert into TBL_MENU_ITEMS (FLD_MENU_ID, FLD_ID, FLD_PLU, FLD_NAME, FLD_STOCK_ID, FLD_STAND, FLD_GROUP, FLD_SELL_PR1, FLD_DISABLE) values (1, 16, '0028', 'Спагети Наполитана',   76, 1, 5, 8.50,  0);
insert into TBL_MENU_ITEMS (FLD_MENU_ID, FLD_ID, FLD_PLU, FLD_NAME, FLD_STOCK_ID, FLD_STAND, FLD_GROUP, FLD_SELL_PR1, FLD_DISABLE) values (1, 17, '0029', 'Тиквички с чесн. сос', 77, 1, 5, 6.50,  0);
insert into TBL_MENU_ITEMS (FLD_MENU_ID, FLD_ID, FLD_PLU, FLD_NAME, FLD_STOCK_ID, FLD_STAND, FLD_GROUP, FLD_SELL_PR1, FLD_DISABLE) values (1, 18, '0031', 'Пържени картофи',      78, 1, 6, 4.20,  0);
insert into TBL_MENU_ITEMS (FLD_MENU_ID, FLD_ID, FLD_PLU, FLD_NAME, FLD_STOCK_ID, FLD_STAND, FLD_GROUP, FLD_SELL_PR1, FLD_DISABLE) values (1, 19, '0032', 'Картофи със сирене',   79, 1, 6, 5.40,  0);
insert into TBL_MENU_ITEMS (FLD_MENU_ID, FLD_ID, FLD_PLU, FLD_NAME, FLD_STOCK_ID, FLD_STAND, FLD_GROUP, FLD_SELL_PR1, FLD_DISABLE) values (1, 20, '0033', 'Ориз гарнитура',       80, 1, 6, 3.20,  0);
insert into TBL_MENU_ITEMS (FLD_MENU_ID, FLD_ID, FLD_PLU, FLD_NAME, FLD_STOCK_ID, FLD_STAND, FLD_GROUP, FLD_SELL_PR1, FLD_DISABLE) values (1, 21, '0034', 'Хляб (порция)',        81, 1, 6, 1.00,  0);
insert into TBL_MENU_ITEMS (FLD_MENU_ID, FLD_ID, FLD_PLU, FLD_NAME, FLD_STOCK_ID, FLD_STAND, FLD_GROUP, FLD_SELL_PR1, FLD_DISABLE) values (1, 22, '0041', 'Палачинка с шоколад',  82, 1, 7, 4.90,  0);
insert into TBL_MENU_ITEMS (FLD_MENU_ID, FLD_ID, FLD_PLU, FLD_NAME, FLD_STOCK_ID, FLD_STAND, FLD_GROUP, FLD_SELL_PR1, FLD_DISABLE) values (1, 23, '0042', 'Сладолед (3 топки)',   83, 1, 7, 4.50,  0);
insert into TBL_MENU_ITEMS (FLD_MENU_ID, FLD_ID, FLD_PLU, FLD_NAME, FLD_STOCK_ID, FLD_STAND, FLD_GROUP, FLD_SELL_PR1, FLD_DISABLE) values (1, 24, '0043', 'Кис. мляко с мед',     84, 1, 7, 4.20,  0);
insert into TBL_MENU_ITEMS (FLD_MENU_ID, FLD_ID, FLD_PLU, FLD_NAME, FLD_STOCK_ID, FLD_STAND, FLD_GROUP, FLD_SELL_PR1, FLD_DISABLE) values (1, 25, '0051', 'Еспресо',              85, 2, 1, 2.20,  0);
insert into TBL_MENU_ITEMS (FLD_MENU_ID, FLD_ID, FLD_PLU, FLD_NAME, FLD_STOCK_ID, FLD_STAND, FLD_GROUP, FLD_SELL_PR1, FLD_DISABLE) values (1, 26, '0052', 'Кафе с мляко',         86, 2, 1, 2.80,  0);
insert into TBL_MENU_ITEMS (FLD_MENU_ID, FLD_ID, FLD_PLU, FLD_NAME, FLD_STOCK_ID, FLD_STAND, FLD_GROUP, FLD_SELL_PR1, FLD_DISABLE) values (1, 27, '0053', 'Капучино',             87, 2, 1, 3.50,  0);
insert into TBL_MENU_ITEMS (FLD_MENU_ID, FLD_ID, FLD_PLU, FLD_NAME, FLD_STOCK_ID, FLD_STAND, FLD_GROUP, FLD_SELL_PR1, FLD_DISABLE) values (1, 28, '0054', 'Чай',                  88, 2, 1, 2.20,  0);
insert into TBL_MENU_ITEMS (FLD_MENU_ID, FLD_ID, FLD_PLU, FLD_NAME, FLD_STOCK_ID, FLD_STAND, FLD_GROUP, FLD_SELL_PR1, FLD_DISABLE) values (1, 29, '0061', 'Минерална вода 0.5 л', 1,  2, 1, 2.00,  0);
insert into TBL_MENU_ITEMS (FLD_MENU_ID, FLD_ID, FLD_PLU, FLD_NAME, FLD_STOCK_ID, FLD_STAND, FLD_GROUP, FLD_SELL_PR1, FLD_DISABLE) values (1, 30, '0062', 'Газирана вода 0.5 л',  2,  2, 1, 2.00,  0);
insert into TBL_MENU_ITEMS (FLD_MENU_ID, FLD_ID, FLD_PLU, FLD_NAME, FLD_STOCK_ID, FLD_STAND, FLD_GROUP, FLD_SELL_PR1, FLD_DISABLE) values (1, 31, '0063', 'Кола 0.33 л',          3,  2, 1, 3.00,  0);
insert into TBL_MENU_ITEMS (FLD_MENU_ID, FLD_ID, FLD_PLU, FLD_NAME, FLD_STOCK_ID, FLD_STAND, FLD_GROUP, FLD_SELL_PR1, FLD_DISABLE) values (1, 32, '0064', 'Оранжада 0.33 л',      4,  2, 1, 3.00,  0);
insert into TBL_MENU_ITEMS (FLD_MENU_ID, FLD_ID, FLD_PLU, FLD_NAME, FLD_STOCK_ID, FLD_STAND, FLD_GROUP, FLD_SELL_PR1, FLD_DISABLE) values (1, 33, '0065', 'Тоник 0.33 л',         5,  2, 1, 3.00,  0);
insert into TBL_MENU_ITEMS (FLD_MENU_ID, FLD_ID, FLD_PLU, FLD_NAME, FLD_STOCK_ID, FLD_STAND, FLD_GROUP, FLD_SELL_PR1, FLD_DISABLE) values (1, 34, '0066', 'Сок портокал 0.25 л',  6,  2, 1, 3.50,  0);
insert into TBL_MENU_ITEMS (FLD_MENU_ID, FLD_ID, FLD_PLU, FLD_NAME, FLD_STOCK_ID, FLD_STAND, FLD_GROUP, FLD_SELL_PR1, FLD_DISABLE) values (1, 35, '0067', 'Домашна лимонада',     96, 2, 1, 3.80,  0);
insert into TBL_MENU_ITEMS (FLD_MENU_ID, FLD_ID, FLD_PLU, FLD_NAME, FLD_STOCK_ID, FLD_STAND, FLD_GROUP, FLD_SELL_PR1, FLD_DISABLE) values (1, 36, '0071', 'Бира светла 0.5 л',    7,  2, 1, 3.50,  0);
insert into TBL_MENU_ITEMS (FLD_MENU_ID, FLD_ID, FLD_PLU, FLD_NAME, FLD_STOCK_ID, FLD_STAND, FLD_GROUP, FLD_SELL_PR1, FLD_DISABLE) values (1, 37, '0072', 'Бира тъмна 0.5 л',     8,  2, 1, 4.00,  0);
insert into TBL_MENU_ITEMS (FLD_MENU_ID, FLD_ID, FLD_PLU, FLD_NAME, FLD_STOCK_ID, FLD_STAND, FLD_GROUP, FLD_SELL_PR1, FLD_DISABLE) values (1, 38, '0073', 'Наливна бира 0.5 л',   89, 2, 1, 3.20,  0);
insert into TBL_MENU_ITEMS (FLD_MENU_ID, FLD_ID, FLD_PLU, FLD_NAME, FLD_STOCK_ID, FLD_STAND, FLD_GROUP, FLD_SELL_PR1, FLD_DISABLE) values (1, 39, '0081', 'Червено вино 150 мл',  90, 2, 1, 4.50,  0);
insert into TBL_MENU_ITEMS (FLD_MENU_ID, FLD_ID, FLD_PLU, FLD_NAME, FLD_STOCK_ID, FLD_STAND, FLD_GROUP, FLD_SELL_PR1, FLD_DISABLE) values (1, 40, '0082', 'Бяло вино 150 мл',     91, 2, 1, 4.50,  0);
insert into TBL_MENU_ITEMS (FLD_MENU_ID, FLD_ID, FLD_PLU, FLD_NAME, FLD_STOCK_ID, FLD_STAND, FLD_GROUP, FLD_SELL_PR1, FLD_DISABLE) values (1, 41, '0083', 'Каберне 0.75 л',       12, 2, 1, 24.00, 0);
insert into TBL_MENU_ITEMS (FLD_MENU_ID, FLD_ID, FLD_PLU, FLD_NAME, FLD_STOCK_ID, FLD_STAND, FLD_GROUP, FLD_SELL_PR1, FLD_DISABLE) values (1, 42, '0091', 'Ракия 50 мл',          92, 2, 1, 3.50,  0);
insert into TBL_MENU_ITEMS (FLD_MENU_ID, FLD_ID, FLD_PLU, FLD_NAME, FLD_STOCK_ID, FLD_STAND, FLD_GROUP, FLD_SELL_PR1, FLD_DISABLE) values (1, 43, '0092', 'Ракия 100 мл',         93, 2, 1, 6.50,  0);
insert into TBL_MENU_ITEMS (FLD_MENU_ID, FLD_ID, FLD_PLU, FLD_NAME, FLD_STOCK_ID, FLD_STAND, FLD_GROUP, FLD_SELL_PR1, FLD_DISABLE) values (1, 44, '0093', 'Уиски 50 мл',          94, 2, 1, 6.00,  0);
insert into TBL_MENU_ITEMS (FLD_MENU_ID, FLD_ID, FLD_PLU, FLD_NAME, FLD_STOCK_ID, FLD_STAND, FLD_GROUP, FLD_SELL_PR1, FLD_DISABLE) values (1, 45, '0094', 'Водка 50 мл',          95, 2, 1, 4.00,  0);

/* ---- Menu 2, the summer menu: fewer lines, summer prices; the same codes as menu 1. ---- */
insert into TBL_MENU_ITEMS (FLD_MENU_ID, FLD_ID, FLD_PLU, FLD_NAME, FLD_STOCK_ID, FLD_STAND, FLD_GROUP, FLD_SELL_PR1, FLD_DISABLE) values (2, 1,  '0001', 'Шопска салата',        61, 1, 3, 7.50,  0);
insert into TBL_MENU_ITEMS (FLD_MENU_ID, FLD_ID, FLD_PLU, FLD_NAME, FLD_STOCK_ID, FLD_STAND, FLD_GROUP, FLD_SELL_PR1, FLD_DISABLE) values (2, 2,  '0003', 'Зелена салата',        63, 1, 3, 5.90,  0);
insert into TBL_MENU_ITEMS (FLD_MENU_ID, FLD_ID, FLD_PLU, FLD_NAME, FLD_STOCK_ID, FLD_STAND, FLD_GROUP, FLD_SELL_PR1, FLD_DISABLE) values (2, 3,  '0004', 'Салата Снежанка',      64, 1, 3, 5.50,  0);
insert into TBL_MENU_ITEMS (FLD_MENU_ID, FLD_ID, FLD_PLU, FLD_NAME, FLD_STOCK_ID, FLD_STAND, FLD_GROUP, FLD_SELL_PR1, FLD_DISABLE) values (2, 4,  '0011', 'Таратор',              66, 1, 4, 4.20,  0);
insert into TBL_MENU_ITEMS (FLD_MENU_ID, FLD_ID, FLD_PLU, FLD_NAME, FLD_STOCK_ID, FLD_STAND, FLD_GROUP, FLD_SELL_PR1, FLD_DISABLE) values (2, 5,  '0021', 'Свинска пържола',      69, 1, 5, 13.50, 0);
insert into TBL_MENU_ITEMS (FLD_MENU_ID, FLD_ID, FLD_PLU, FLD_NAME, FLD_STOCK_ID, FLD_STAND, FLD_GROUP, FLD_SELL_PR1, FLD_DISABLE) values (2, 6,  '0022', 'Пилешко с чесн. сос',  70, 1, 5, 12.20, 0);
insert into TBL_MENU_ITEMS (FLD_MENU_ID, FLD_ID, FLD_PLU, FLD_NAME, FLD_STOCK_ID, FLD_STAND, FLD_GROUP, FLD_SELL_PR1, FLD_DISABLE) values (2, 7,  '0026', 'Пъстърва на скара',    74, 1, 5, 15.50, 0);
insert into TBL_MENU_ITEMS (FLD_MENU_ID, FLD_ID, FLD_PLU, FLD_NAME, FLD_STOCK_ID, FLD_STAND, FLD_GROUP, FLD_SELL_PR1, FLD_DISABLE) values (2, 8,  '0031', 'Пържени картофи',      78, 1, 6, 4.60,  0);
insert into TBL_MENU_ITEMS (FLD_MENU_ID, FLD_ID, FLD_PLU, FLD_NAME, FLD_STOCK_ID, FLD_STAND, FLD_GROUP, FLD_SELL_PR1, FLD_DISABLE) values (2, 9,  '0042', 'Сладолед (3 топки)',   83, 1, 7, 4.90,  0);
insert into TBL_MENU_ITEMS (FLD_MENU_ID, FLD_ID, FLD_PLU, FLD_NAME, FLD_STOCK_ID, FLD_STAND, FLD_GROUP, FLD_SELL_PR1, FLD_DISABLE) values (2, 10, '0051', 'Еспресо',              85, 2, 1, 2.40,  0);
insert into TBL_MENU_ITEMS (FLD_MENU_ID, FLD_ID, FLD_PLU, FLD_NAME, FLD_STOCK_ID, FLD_STAND, FLD_GROUP, FLD_SELL_PR1, FLD_DISABLE) values (2, 11, '0061', 'Минерална вода 0.5 л', 1,  2, 1, 2.20,  0);
insert into TBL_MENU_ITEMS (FLD_MENU_ID, FLD_ID, FLD_PLU, FLD_NAME, FLD_STOCK_ID, FLD_STAND, FLD_GROUP, FLD_SELL_PR1, FLD_DISABLE) values (2, 12, '0063', 'Кола 0.33 л',          3,  2, 1, 3.20,  0);
insert into TBL_MENU_ITEMS (FLD_MENU_ID, FLD_ID, FLD_PLU, FLD_NAME, FLD_STOCK_ID, FLD_STAND, FLD_GROUP, FLD_SELL_PR1, FLD_DISABLE) values (2, 13, '0067', 'Домашна лимонада',     96, 2, 1, 4.20,  0);
insert into TBL_MENU_ITEMS (FLD_MENU_ID, FLD_ID, FLD_PLU, FLD_NAME, FLD_STOCK_ID, FLD_STAND, FLD_GROUP, FLD_SELL_PR1, FLD_DISABLE) values (2, 14, '0073', 'Наливна бира 0.5 л',   89, 2, 1, 3.50,  0);
insert into TBL_MENU_ITEMS (FLD_MENU_ID, FLD_ID, FLD_PLU, FLD_NAME, FLD_STOCK_ID, FLD_STAND, FLD_GROUP, FLD_SELL_PR1, FLD_DISABLE) values (2, 15, '0082', 'Бяло вино 150 мл',     91, 2, 1, 4.90,  0);
insert into TBL_MENU_ITEMS (FLD_MENU_ID, FLD_ID, FLD_PLU, FLD_NAME, FLD_STOCK_ID, FLD_STAND, FLD_GROUP, FLD_SELL_PR1, FLD_DISABLE) values (2, 16, '0091', 'Ракия 50 мл',          92, 2, 1, 3.80,  0);

/* A line's subgroup is its stock item's; its delivery price and average cost are the cost of one
   unit of the item (a portion, for a recipe), its mark-up that of its price on this cost. Every
   line was entered by the administrator a month ago. */
update TBL_MENU_ITEMS m set
    FLD_SUBGROUP = (select nullif(s.FLD_SUBGROUP, -1) from TBL_STOKI s where s.FLD_ID = m.FLD_STOCK_ID),
    FLD_DOST_PR = (select round(s.FLD_DOST_PR / s.FLD_BASE, 3) from TBL_STOKI s where s.FLD_ID = m.FLD_STOCK_ID);
update TBL_MENU_ITEMS set FLD_AVR_PRICE = FLD_DOST_PR,
    FLD_NADC1 = iif(FLD_DOST_PR > 0, round((FLD_SELL_PR1 / FLD_DOST_PR - 1) * 100, 2), 0);
update TBL_MENU_ITEMS set FLD_DATA = current_date - 30, FLD_TIME = time '09:00:00',
    FLD_DATA_EDIT = current_date - 30, FLD_TIME_EDIT = time '09:00:00', FLD_USER = 4;
