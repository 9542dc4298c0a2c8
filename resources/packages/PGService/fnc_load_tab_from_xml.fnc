CREATE OR REPLACE FUNCTION fnc_load_tab_from_xml(p_schema text, p_name text, p_xml text, p_flag numeric, p_part numeric)
RETURNS void
LANGUAGE plpgsql
AS $$
DECLARE
  v_doc xml;
  v_row xml;
  v_cols text;
  v_vals text;
  v_count integer := 0;
  v_expected integer;
BEGIN
  IF lower(p_name) IN ('objects_ddl', 'public_ddl') THEN
    EXECUTE format('INSERT INTO %I.vx_load_stage (doc_name, part, doc) VALUES ($1, $2, $3) '
                   'ON CONFLICT (doc_name, part) DO UPDATE SET doc = EXCLUDED.doc', p_schema)
      USING lower(p_name), p_part::integer, p_xml;
    RETURN;
  END IF;

  v_doc := xmlparse(document p_xml);

  IF lower(p_name) = 'date_hash' THEN
    EXECUTE format('DELETE FROM %I.date_hash', p_schema);
    EXECUTE format('INSERT INTO %I.date_hash (obj_name, obj_linecount) '
                   'SELECT x.obj_name, x.obj_linecount FROM XMLTABLE(''/rows/row'' PASSING $1 '
                   'COLUMNS obj_name text PATH ''obj_name'', obj_linecount integer PATH ''obj_linecount'') AS x', p_schema)
      USING v_doc;
    RETURN;
  END IF;

  EXECUTE format('SELECT obj_linecount FROM %I.date_hash WHERE obj_name = $1', p_schema) INTO v_expected USING p_name;

  -- One row element per row, one child element per column; an element with null="1" is a null.
  FOR v_row IN SELECT unnest(xpath('/rows/row', v_doc)) LOOP
    SELECT string_agg(format('%I', c.cname), ', ' ORDER BY c.ord),
           string_agg(CASE WHEN c.cnull = '1' THEN 'NULL' ELSE quote_nullable(c.cval) END, ', ' ORDER BY c.ord)
      INTO v_cols, v_vals
      FROM XMLTABLE('/row/*' PASSING v_row
                    COLUMNS ord FOR ORDINALITY,
                            cname text PATH 'local-name(.)',
                            cval text PATH '.',
                            cnull text PATH '@null') AS c;
    EXECUTE format('INSERT INTO %I.%I (%s) VALUES (%s)', p_schema, p_name, v_cols, v_vals);
    v_count := v_count + 1;
  END LOOP;

  IF v_expected IS NOT NULL AND v_count <> v_expected THEN
    RAISE EXCEPTION 'Tabela %: % randuri incarcate, % asteptate', p_name, v_count, v_expected
      USING ERRCODE = 'data_exception';
  END IF;
END
$$;
