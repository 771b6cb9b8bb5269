Com-File\Totalcom.086 Rec-File\Total.086 APPEND
CSV LEADING CMDinHEADER 1
