/* The firm's VAT rate in per cent, given when the database is created for a restaurant
   (velmora-db create --vat). The back office takes it for a firm whose settings file names no rate.
   NULL in databases made before: the settings file's rate, or its default, applies. */
alter table TBL_SETUP add FLD_VAT numeric(9,3);
