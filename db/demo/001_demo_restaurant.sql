/* The demo restaurant. Later steps add its menus, goods, recipes, operators and documents. */
update TBL_SETUP set FLD_NAME = 'Ресторант „Велмора“ (демо)';
