-- Working copy of the export configuration last loaded.
CREATE TABLE TabExportPluTmp AS SELECT * FROM dati.TabExportPlu WHERE 0;

-- The product columns that the bulk change may set, for the KL, VELDRA and
-- ZT families and for the T422 family.
CREATE TABLE ModificaPlu_Campi_KL (
    DesFieldPluTx  TEXT,
    DesFieldPluDb  TEXT NOT NULL COLLATE NOCASE PRIMARY KEY,
    TypeField      TEXT
);

CREATE TABLE ModificaPlu_Campi_T422 (
    DesFieldPluTx  TEXT,
    DesFieldPluDb  TEXT NOT NULL COLLATE NOCASE PRIMARY KEY,
    TypeField      TEXT
);
