-- Version 2 to 3 of the data database: the tables that grow with every
-- closing and transmission are reached through an index (see
-- ../../data/080_totals.sql and ../../data/050_transmission.sql). Every row
-- is kept; an index a build made already under the same name is kept too.
CREATE INDEX IF NOT EXISTS dati.ErrorLog_Errori ON ErrorLog (IdDate) WHERE Error <> 0;
CREATE INDEX IF NOT EXISTS dati.Total_Grand_IdData ON Total_Grand (IdData);
CREATE INDEX IF NOT EXISTS dati.Total_Plu_IdData ON Total_Plu (IdData, CodReparto, CodPlu);
CREATE INDEX IF NOT EXISTS dati.Total_GruppoMerc_IdData ON Total_GruppoMerc (IdData);
CREATE INDEX IF NOT EXISTS dati.Total_Macchina_IdData ON Total_Macchina (IdData);
CREATE INDEX IF NOT EXISTS dati.Total_Operatore_IdData ON Total_Operatore (IdData);
CREATE INDEX IF NOT EXISTS dati.Total_Orario_IdData ON Total_Orario (IdData);
CREATE INDEX IF NOT EXISTS dati.Total_Reparto_IdData ON Total_Reparto (IdData);
CREATE INDEX IF NOT EXISTS dati.Total_Carcassa_IdData ON Total_Carcassa (IdData, CarcassNumber);
CREATE INDEX IF NOT EXISTS dati.Total_Hand_IdData ON Total_Hand (IdData);
CREATE INDEX IF NOT EXISTS dati.Total_Chiusura_Famiglia ON Total_Chiusura (CodGroupScale);
CREATE INDEX IF NOT EXISTS dati.Total_Chiusura_Stato ON Total_Chiusura (CodGroupScale, Stato);
CREATE INDEX IF NOT EXISTS dati.Total_Grand_Residuo_IdData ON Total_Grand_Residuo (IdData);
CREATE INDEX IF NOT EXISTS dati.Total_Plu_Residuo_IdData ON Total_Plu_Residuo (IdData, CodReparto, CodPlu);
CREATE INDEX IF NOT EXISTS dati.Total_GruppoMerc_Residuo_IdData ON Total_GruppoMerc_Residuo (IdData);
CREATE INDEX IF NOT EXISTS dati.Total_Operatore_Residuo_IdData ON Total_Operatore_Residuo (IdData);
CREATE INDEX IF NOT EXISTS dati.Total_Orario_Residuo_IdData ON Total_Orario_Residuo (IdData);
CREATE INDEX IF NOT EXISTS dati.Total_Reparto_Residuo_IdData ON Total_Reparto_Residuo (IdData);
CREATE INDEX IF NOT EXISTS dati.Total_Hand_Residuo_IdData ON Total_Hand_Residuo (IdData);
CREATE INDEX IF NOT EXISTS dati.Total_Carcassa_Residuo_IdData ON Total_Carcassa_Residuo (IdData);
