#pragma once
// The form actions' server side on a throwaway database: a store of the actions of each document type,
// the session's work table and stand-ins of the two routines of the administration schema (GET keeps
// the type for POST, which has none). Two actions are stored: one of type 1005 and one of 1006.
inline const char *const ActionsPgSchema = R"(
CREATE SCHEMA vxfa;
CREATE TABLE vxfa.cfgactions_store (codcfgactions serial PRIMARY KEY, tipdoc integer NOT NULL, tipsql integer,
  tip integer, id integer, sqlite text, mesaj varchar(200));
CREATE TABLE vxfa.tmp_cfgactions (codcfgactions integer, tipdoc integer, tipsql integer, tip integer, id integer,
  sqlite text, mesaj varchar(200));
CREATE FUNCTION vxfa.pkg_cfgtables_get_cfgactions(p_tipdoc integer) RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  PERFORM set_config('vxfa.tipdoc', p_tipdoc::text, false);
  DELETE FROM vxfa.tmp_cfgactions;
  INSERT INTO vxfa.tmp_cfgactions SELECT codcfgactions, tipdoc, tipsql, tip, id, sqlite, mesaj
    FROM vxfa.cfgactions_store WHERE tipdoc = p_tipdoc;
END $$;
CREATE FUNCTION vxfa.pkg_cfgtables_post_cfgactions() RETURNS void LANGUAGE plpgsql AS $$
DECLARE t integer := current_setting('vxfa.tipdoc')::integer;
BEGIN
  DELETE FROM vxfa.cfgactions_store s WHERE s.tipdoc = t
    AND NOT EXISTS (SELECT 1 FROM vxfa.tmp_cfgactions w WHERE w.codcfgactions = s.codcfgactions);
  UPDATE vxfa.cfgactions_store s SET tipsql = w.tipsql, tip = w.tip, id = w.id, sqlite = w.sqlite, mesaj = w.mesaj
    FROM vxfa.tmp_cfgactions w WHERE w.codcfgactions = s.codcfgactions;
  INSERT INTO vxfa.cfgactions_store (tipdoc, tipsql, tip, id, sqlite, mesaj)
    SELECT t, tipsql, tip, id, sqlite, mesaj FROM vxfa.tmp_cfgactions WHERE codcfgactions < 0;
END $$;
INSERT INTO vxfa.cfgactions_store (tipdoc, tipsql, tip, id, sqlite, mesaj) VALUES
  (1005, 2, 1, 7, '  select 1  ', 'vechi'), (1006, 1, 2, 8, 'select 2', 'alt document');
)";
