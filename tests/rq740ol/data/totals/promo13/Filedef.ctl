Com-File\Totalcom.013 Rec-File\Total.013 APPEND
CSV LEADING CMDinHEADER 1
