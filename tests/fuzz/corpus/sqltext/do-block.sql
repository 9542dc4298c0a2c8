DO $$ BEGIN <PERFORM> f($q$ ; $q$); END $$;
select * from <admin>.x <and_filter> <pk_code>
COD = 1