-- The invoice items' code and in-use flag, read by the fee statistics. A
-- database made before them gains them here; the installer skips a column
-- its table already has.
ALTER TABLE BM_FPXM00 ADD COLUMN BH0000 VARCHAR(2);
ALTER TABLE BM_FPXM00 ADD COLUMN SYBZ00 NUMERIC(1) DEFAULT 0;
