-- Product and carcass import: configurations and transcoding tables.

-- One row per field of a configuration; the configuration is named by
-- CodImportPlu, TipoConf and TipoTot. Names are looked up whatever their
-- letter case, since the command line upper-cases them.
CREATE TABLE TabImportPlu (
    CodImportPlu    TEXT NOT NULL COLLATE NOCASE,
    TipoConf        TEXT NOT NULL COLLATE NOCASE,  -- ConfigTypeCode
    TipoTot         INTEGER NOT NULL DEFAULT 0,    -- TotalsKind
    DesFieldPluDb   TEXT NOT NULL COLLATE NOCASE,
    Start           INTEGER DEFAULT 0,
    Len             INTEGER DEFAULT 0,
    TypeField       TEXT,
    ValDefault      TEXT,
    TypeTable       TEXT,
    Font            TEXT,
    Prefisso        TEXT,
    DesFieldFontDb  TEXT,
    NoRow           INTEGER DEFAULT 0,
    NoRepImport     TEXT,
    FormatData      INTEGER DEFAULT 0,
    PRIMARY KEY (CodImportPlu, TipoConf, TipoTot, DesFieldPluDb)
);

-- Department transcoding: a customer department may lead to several store
-- departments.
CREATE TABLE TabImportPluTrasc (
    IdTrasc         INTEGER PRIMARY KEY,
    RepartoCliente  INTEGER DEFAULT 0,
    RepartoUlvo     INTEGER DEFAULT 0,
    Note            TEXT
);

CREATE TABLE TabImportPluTrascFlag (
    DesFieldPluDb  TEXT COLLATE NOCASE,
    ValFlagUlvo    INTEGER DEFAULT 0,
    DesValFlag     TEXT,
    ValFlagUte     TEXT COLLATE NOCASE,
    TipoTot        INTEGER DEFAULT 0,  -- TotalsKind
    DesFieldPluTx  TEXT
);
