-- SQLite: the entry date and time of a charge item when the insert gave
-- none (ID0000 and MXID00 are rowids, filled by SQLite itself). Each trigger
-- stands on one line, as the script reader splits statements at line ends.
CREATE TRIGGER IF NOT EXISTS TR_BQ_JZXM00_LRRQ AFTER INSERT ON BQ_JZXM00 FOR EACH ROW WHEN NEW.LRRQ00 IS NULL OR NEW.LRSJ00 IS NULL BEGIN UPDATE BQ_JZXM00 SET LRRQ00 = COALESCE(NEW.LRRQ00, strftime('%Y%m%d', 'now', 'localtime')), LRSJ00 = COALESCE(NEW.LRSJ00, strftime('%H:%M:%S', 'now', 'localtime')) WHERE ID0000 = NEW.ID0000; END;
