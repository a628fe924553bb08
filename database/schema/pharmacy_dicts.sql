-- The drug classification the usage-relation tree is built from.

-- Dosage forms, each within one drug category.
CREATE TABLE BM_YPJX00 (
    JXBH00 VARCHAR(4) NOT NULL PRIMARY KEY,
    JXMC00 VARCHAR(30) NOT NULL,
    LBBH00 VARCHAR(2) NOT NULL
);

-- Pharmacology classes, each within one drug category.
CREATE TABLE BM_YPYL00 (
    YLBH00 VARCHAR(6) NOT NULL PRIMARY KEY,
    YLMC00 VARCHAR(40) NOT NULL,
    LBBH00 VARCHAR(2) NOT NULL
);
