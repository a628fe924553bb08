-- The name of a common disease (XT_CYJBBM.JBBMMC) holds 100 characters, as
-- the disease names of the dictionary do; a database made while it held 30
-- is widened here.
ALTER TABLE XT_CYJBBM ALTER COLUMN JBBMMC TYPE VARCHAR(100);
-- The pharmacology classes and dosage forms (BM_YPYL00, BM_YPJX00) are made
-- by pharmacy_dicts.sql alone: ward_queries.sql no longer repeats them. Its
-- copy never made either table (pharmacy_dicts.sql runs first), so no
-- database needs a change for it.
