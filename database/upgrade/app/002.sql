-- Version 1 to 2 of the application database: the subtotal work tables that
-- more than one family fills keep the family of each row. A build of version
-- 1 may have made them with it already: a column there is kept as it is.
ALTER TABLE main.Total_Plu_Tmp ADD COLUMN CodGroupScale INTEGER DEFAULT 0;
ALTER TABLE main.Total_Reparto_Tmp ADD COLUMN CodGroupScale INTEGER DEFAULT 0;
ALTER TABLE main.Total_Operatore_Tmp ADD COLUMN CodGroupScale INTEGER DEFAULT 0;
ALTER TABLE main.Total_GruppoMerc_Tmp ADD COLUMN CodGroupScale INTEGER DEFAULT 0;
