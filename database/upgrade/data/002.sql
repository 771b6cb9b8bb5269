-- Version 1 to 2 of the data database: the journal of the clearing runs,
-- scale by scale, what a partial clearing left on the scales, and the
-- closings stored apart (see ../../data/080_totals.sql). Builds of version 1
-- made some or all of these tables already: each is made where missing and
-- kept, rows and all, where there.
CREATE TABLE IF NOT EXISTS dati.Total_Azzeramento (
    IdData    TEXT NOT NULL,
    Corsa     INTEGER NOT NULL,
    Parte     TEXT NOT NULL,
    Ordine    TEXT NOT NULL,
    IdScale   INTEGER NOT NULL,
    Esito     INTEGER NOT NULL,
    PRIMARY KEY (IdData, Corsa, IdScale)
);
CREATE TABLE IF NOT EXISTS dati.Total_Residuo (
    IdData   TEXT NOT NULL,
    Parte    TEXT NOT NULL,
    IdScale  INTEGER NOT NULL,
    PRIMARY KEY (IdData, Parte, IdScale)
);
CREATE TABLE IF NOT EXISTS dati.Total_Grand_Residuo AS SELECT * FROM dati.Total_Grand WHERE 0;
CREATE TABLE IF NOT EXISTS dati.Total_Plu_Residuo AS SELECT * FROM dati.Total_Plu WHERE 0;
CREATE TABLE IF NOT EXISTS dati.Total_GruppoMerc_Residuo AS SELECT * FROM dati.Total_GruppoMerc WHERE 0;
CREATE TABLE IF NOT EXISTS dati.Total_Operatore_Residuo AS SELECT * FROM dati.Total_Operatore WHERE 0;
CREATE TABLE IF NOT EXISTS dati.Total_Orario_Residuo AS SELECT * FROM dati.Total_Orario WHERE 0;
CREATE TABLE IF NOT EXISTS dati.Total_Reparto_Residuo AS SELECT * FROM dati.Total_Reparto WHERE 0;
CREATE TABLE IF NOT EXISTS dati.Total_Hand_Residuo AS SELECT * FROM dati.Total_Hand WHERE 0;
CREATE TABLE IF NOT EXISTS dati.Total_Carcassa_Residuo AS SELECT * FROM dati.Total_Carcassa WHERE 0;
CREATE TABLE IF NOT EXISTS dati.Total_NonSeparabile (
    IdData    TEXT NOT NULL PRIMARY KEY,
    Chiusure  TEXT NOT NULL,
    Macchine  TEXT NOT NULL
);
