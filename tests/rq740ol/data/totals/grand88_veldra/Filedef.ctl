Com-File\Totalcom.088 Rec-File\Total.088 APPEND
CSV LEADING CMDinHEADER 1 2
