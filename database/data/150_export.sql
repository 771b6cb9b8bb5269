-- Totals export configurations: one row per layout field; the configuration
-- is named by CodExportPlu, TipoConf and TipoTot, and its four format
-- parameters are repeated on every row.
CREATE TABLE TabExportPlu (
    CodExportPlu   TEXT NOT NULL COLLATE NOCASE,
    TipoConf       TEXT NOT NULL COLLATE NOCASE,  -- ConfigTypeCode, "*" every family
    TipoTot        INTEGER NOT NULL DEFAULT 0,    -- TotalsKind
    DesFieldPluDb  TEXT,
    CodFieldPlu    INTEGER DEFAULT 0,
    Start          INTEGER DEFAULT 0,
    Len            INTEGER DEFAULT 0,
    TypeField      TEXT,
    ValDefault     TEXT,
    Fr_Data        TEXT,
    fr_decim       TEXT,
    Fr_CifreDec    INTEGER DEFAULT 0,
    Fr_NoRep       TEXT
);
