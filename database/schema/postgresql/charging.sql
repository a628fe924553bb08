-- PostgreSQL: the keys of charge items and fee lines, and the entry date and
-- time of a charge item, filled when an insert leaves them out or gives NULL
-- (an explicit NULL would pass a column default by).
CREATE OR REPLACE FUNCTION TF_BQ_JZXM00_FILL() RETURNS TRIGGER AS '
BEGIN
    IF NEW.ID0000 IS NULL THEN
        NEW.ID0000 := nextval(''sq_bq_jzxm00_id0000'');
    END IF;
    IF NEW.LRRQ00 IS NULL THEN
        NEW.LRRQ00 := to_char(clock_timestamp(), ''YYYYMMDD'');
    END IF;
    IF NEW.LRSJ00 IS NULL THEN
        NEW.LRSJ00 := to_char(clock_timestamp(), ''HH24:MI:SS'');
    END IF;
    RETURN NEW;
END
' LANGUAGE plpgsql;
CREATE OR REPLACE TRIGGER TR_BQ_JZXM00_FILL BEFORE INSERT ON BQ_JZXM00 FOR EACH ROW EXECUTE FUNCTION TF_BQ_JZXM00_FILL();

CREATE OR REPLACE FUNCTION TF_ZY_FYMX00_FILL() RETURNS TRIGGER AS '
BEGIN
    IF NEW.MXID00 IS NULL THEN
        NEW.MXID00 := nextval(''sq_zy_fymx00_mxid00'');
    END IF;
    RETURN NEW;
END
' LANGUAGE plpgsql;
CREATE OR REPLACE TRIGGER TR_ZY_FYMX00_FILL BEFORE INSERT ON ZY_FYMX00 FOR EACH ROW EXECUTE FUNCTION TF_ZY_FYMX00_FILL();
