<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es" sourcelanguage="en">
<context>
    <name>CommonText</name>
    <message>
        <source>Load image from file</source>
        <translation>Abrir imagen</translation>
    </message>
    <message>
        <source>Save result image into file</source>
        <translation>Guardar imagen como</translation>
    </message>
    <message>
        <source>Print result image on printer</source>
        <translation>Imprimir</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Ayuda</translation>
    </message>
    <message>
        <source>About the program</source>
        <translation>Acerca del programa</translation>
    </message>
    <message>
        <source>Apply the result to the image</source>
        <translation>Aplicar</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Preferencias</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Ejecutar</translation>
    </message>
    <message>
        <source>Cancel the result</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Deshacer</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Rehacer</translation>
    </message>
    <message>
        <source>Batch processing</source>
        <translation>Procesamiento por lotes</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Compartir</translation>
    </message>
    <message>
        <source>LoadImage_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;Abrir imagen&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;El botón abre una imagen para procesarla. Un clic derecho en este botón muestra la lista de archivos recientes.&lt;br&gt;También puede arrastrar la imagen al área de trabajo del programa.</translation>
    </message>
    <message>
        <source>SaveImage_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;Guardar imagen como&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;El botón abre el cuadro de diálogo &lt;b&gt;Guardar como&lt;/b&gt; para guardar la imagen procesada.</translation>
    </message>
    <message>
        <source>Print_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;Imprimir&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;El botón abre el cuadro de diálogo &lt;b&gt;Imprimir&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>Help_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;Ayuda&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Los archivos de ayuda se copian en su equipo durante la instalación del programa.&lt;br&gt;Pulse este botón para abrir la ayuda del programa. La tecla de acceso rápido es &lt;b&gt;F1&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>Info_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;Acerca del programa&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;El botón abre la ventana con la versión del programa y la dirección de su sitio web.</translation>
    </message>
    <message>
        <source>Apply_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;Aplicar&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;El botón aplica el resultado a la imagen y cierra el complemento.</translation>
    </message>
    <message>
        <source>BTN_OPTION_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;Preferencias&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;El botón abre el cuadro de diálogo &lt;b&gt;Preferencias&lt;/b&gt; para cambiar las opciones del programa.</translation>
    </message>
    <message>
        <source>Run_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;Ejecutar&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;El botón inicia el procesamiento de la imagen con la configuración actual. &lt;br&gt;Si cambia otros parámetros, debe pulsar el botón de nuevo para procesar la imagen con la nueva configuración.</translation>
    </message>
    <message>
        <source>Cancel_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;Cancelar&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Haga clic en el botón para cerrar el complemento sin guardar los cambios.</translation>
    </message>
    <message>
        <source>BTN_UNDO_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;Deshacer&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Use el botón para deshacer la última operación. Es posible deshacer varias operaciones seguidas.</translation>
    </message>
    <message>
        <source>BTN_REDO_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;Rehacer&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Use el botón para rehacer la última operación deshecha. Es posible rehacer varias operaciones seguidas.</translation>
    </message>
    <message>
        <source>BTN_BATCH_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;Procesamiento por lotes&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;El botón abre el cuadro de diálogo &lt;b&gt;Procesamiento por lotes&lt;/b&gt; para procesar automáticamente una serie de imágenes.</translation>
    </message>
    <message>
        <source>BTN_SHARE_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;Compartir&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;El botón permite publicar imágenes del programa en las redes sociales.</translation>
    </message>
</context>
<context>
    <name>QuitDialog</name>
    <message>
        <source>Attention</source>
        <translation>Atención</translation>
    </message>
    <message>
        <source>&amp;Don&apos;t apply</source>
        <translation>&amp;No aplicar</translation>
    </message>
    <message>
        <source>&amp;Apply</source>
        <translation>&amp;Aplicar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Do you want to apply the changes to %1?</source>
        <translation>¿Desea aplicar los cambios a %1?</translation>
    </message>
    <message>
        <source>Do you want to apply the changes?</source>
        <translation>¿Desea aplicar los cambios?</translation>
    </message>
</context>
<context>
    <name>WarningDlgClass</name>
    <message>
        <source>WarningDlg</source>
        <translation>Advertencia</translation>
    </message>
    <message>
        <source>Question, Warning or Message</source>
        <translation>Pregunta, advertencia o mensaje</translation>
    </message>
</context>
<context>
    <name>ColorComponentClass</name>
    <message>
        <source>ColorComponent_Sliders_HINT</source>
        <translation>Componentes del modelo de color actual: arrastre un control o escriba un valor</translation>
    </message>
</context>
<context>
    <name>ColorDialog</name>
    <message>
        <source>Select Color</source>
        <translation>Seleccionar color</translation>
    </message>
</context>
<context>
    <name>GradientEditor</name>
    <message>
        <source>Color</source>
        <translation>Color</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidad</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Posición</translation>
    </message>
</context>
<context>
    <name>SplitPanel</name>
    <message>
        <source>To set a tab mode or anything split mode</source>
        <translation>Establecer el modo de vista de la imagen</translation>
    </message>
    <message>
        <source>To swap views in split mode</source>
        <translation>Intercambiar las posiciones de la imagen original y del resultado</translation>
    </message>
    <message>
        <source>To set a color of view background</source>
        <translation>Cambiar el color de fondo de la ventana principal</translation>
    </message>
</context>
<context>
    <name>GPUWidget</name>
    <message>
        <source>Can&apos;t initialize hardware accelerator:
</source>
        <translation>No se puede inicializar el acelerador de hardware:
</translation>
    </message>
    <message>
        <source>No graphic 3d accelerator has been found.
</source>
        <translation>No se ha encontrado ningún acelerador gráfico 3D.
</translation>
    </message>
    <message>
        <source>Videocard &lt;%1&gt; not supported required caps:
</source>
        <translation>La tarjeta gráfica &lt;%1&gt; no admite las capacidades necesarias:
</translation>
    </message>
    <message>
        <source> Too small texture size: %1x%1
</source>
        <translation> Tamaño de textura demasiado pequeño: %1x%1
</translation>
    </message>
    <message>
        <source> Not enough blend stages: %1
</source>
        <translation> No hay suficientes etapas de mezcla: %1
</translation>
    </message>
    <message>
        <source> Not supported texture format: %1
</source>
        <translation> Formato de textura no admitido: %1
</translation>
    </message>
    <message>
        <source>
Please send us the log file &quot;ZELVO.log&quot; to support@zelvo.example
</source>
        <translation>
Envíenos el archivo de registro &quot;ZELVO.log&quot; a support@zelvo.example
</translation>
    </message>
</context>
<context>
    <name>ImageWindow</name>
    <message>
        <source>After</source>
        <translation>Después</translation>
    </message>
    <message>
        <source>Before</source>
        <translation>Antes</translation>
    </message>
</context>
<context>
    <name>Measure</name>
    <message>
        <source>pixels</source>
        <translation>píxeles</translation>
    </message>
    <message>
        <source>inches</source>
        <translation>pulgadas</translation>
    </message>
    <message>
        <source>mm</source>
        <translation>mm</translation>
    </message>
    <message>
        <source>cm</source>
        <translation>cm</translation>
    </message>
    <message>
        <source>points</source>
        <translation>puntos</translation>
    </message>
    <message>
        <source>picas</source>
        <translation>picas</translation>
    </message>
    <message>
        <source>percent</source>
        <translation>por ciento</translation>
    </message>
</context>
<context>
    <name>ZelvoAngleParamClass</name>
    <message>
        <source>Angle</source>
        <translation>Ángulo</translation>
    </message>
    <message>
        <source>, °</source>
        <translation>, °</translation>
    </message>
</context>
<context>
    <name>MacMenu</name>
    <message>
        <source>Apply</source>
        <translation>Aplicar</translation>
    </message>
    <message>
        <source>&amp;Run</source>
        <translation>&amp;Ejecutar</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>Ay&amp;uda</translation>
    </message>
    <message>
        <source>&amp;help...</source>
        <translation>&amp;Ayuda...</translation>
    </message>
    <message>
        <source>ZELVO web-site</source>
        <translation>Sitio web de ZELVO</translation>
    </message>
    <message>
        <source>About ZELVO</source>
        <translation>Acerca de ZELVO</translation>
    </message>
    <message>
        <source>Preferences...</source>
        <translation>Preferencias...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Salir</translation>
    </message>
    <message>
        <source>%1 home page...</source>
        <translation>Página de inicio de %1...</translation>
    </message>
</context>
<context>
    <name>compileprogressuiClass</name>
    <message>
        <source>Compilation Progress</source>
        <translation>Progreso de la compilación</translation>
    </message>
    <message>
        <source>Preparing for GPU acceleration...</source>
        <translation>Preparando la aceleración por GPU...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Advertencia</translation>
    </message>
    <message>
        <source>Process will be canceled, you are assured ?</source>
        <translation>El proceso se cancelará. ¿Está seguro?</translation>
    </message>
    <message>
        <source>Process is canceled, wait for end...</source>
        <translation>El proceso se ha cancelado. Espere, por favor.</translation>
    </message>
</context>
<context>
    <name>QApplication</name>
    <message>
        <source>Auto</source>
        <translation>Automático</translation>
    </message>
</context>
<context>
    <name>StyleName</name>
    <message>
        <source>ModernStyle</source>
        <translation>Claro</translation>
    </message>
    <message>
        <source>ModernGray</source>
        <translation>Oscuro</translation>
    </message>
    <message>
        <source>ZelvoStyle</source>
        <translation>Claro</translation>
    </message>
    <message>
        <source>DarkStyle</source>
        <translation>Oscuro</translation>
    </message>
    <message>
        <source>MidStyle</source>
        <translation>Gris</translation>
    </message>
    <message>
        <source>%1 (classic)</source>
        <translation>%1 (clásico)</translation>
    </message>
</context>
<context>
    <name>PresetsPanelUIClass</name>
    <message>
        <source>Presets</source>
        <translation>Ajustes preestablecidos</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Guardar</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Eliminar</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Restablecer</translation>
    </message>
    <message>
        <source>Overwrite this preset?</source>
        <translation>¿Sobrescribir este ajuste?</translation>
    </message>
    <message>
        <source>Delete this preset?</source>
        <translation>¿Eliminar este ajuste?</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Advertencia</translation>
    </message>
    <message>
        <source>button preset list TEXT hint</source>
        <translation>&lt;html&gt;&lt;b&gt;&lt;span style="color:#18115A"&gt;Ajustes preestablecidos&lt;/span&gt;&lt;/b&gt;&lt;br/&gt;&lt;br/&gt;Elija un ajuste incluido o guardado; la lista abierta muestra la vista previa de cada uno.&lt;/html&gt;</translation>
    </message>
    <message>
        <source>button save preset TEXT hint</source>
        <translation>&lt;html&gt;&lt;b&gt;&lt;span style="color:#18115A"&gt;Guardar ajuste&lt;/span&gt;&lt;/b&gt;&lt;br/&gt;&lt;br/&gt;Guarda la configuración actual como ajuste de usuario con el nombre de la lista.&lt;/html&gt;</translation>
    </message>
    <message>
        <source>button delete preset TEXT hint</source>
        <translation>&lt;html&gt;&lt;b&gt;&lt;span style="color:#18115A"&gt;Eliminar ajuste&lt;/span&gt;&lt;/b&gt;&lt;br/&gt;&lt;br/&gt;Elimina el ajuste de usuario seleccionado; los ajustes incluidos se conservan.&lt;/html&gt;</translation>
    </message>
    <message>
        <source>button reset preset TEXT hint</source>
        <translation>&lt;html&gt;&lt;b&gt;&lt;span style="color:#18115A"&gt;Restablecer&lt;/span&gt;&lt;/b&gt;&lt;br/&gt;&lt;br/&gt;Devuelve la configuración al ajuste seleccionado.&lt;/html&gt;</translation>
    </message>
</context>
<context>
    <name>PresetsDialogUIClass</name>
    <message>
        <source>User presets</source>
        <translation>Ajustes de usuario</translation>
    </message>
    <message>
        <source>Mode: </source>
        <translation>Modo: </translation>
    </message>
    <message>
        <source>Select all</source>
        <translation>Seleccionar todo</translation>
    </message>
    <message>
        <source>Delete all before import</source>
        <translation>Eliminar todo antes de importar</translation>
    </message>
    <message>
        <source>If preset name already used, then</source>
        <translation>Si el nombre ya existe:</translation>
    </message>
    <message>
        <source>Rename And Add</source>
        <translation>Renombrar y añadir</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Reemplazar</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Cargar</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Guardar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Import presets</source>
        <translation>Cargar ajustes</translation>
    </message>
    <message>
        <source>Export presets</source>
        <translation>Guardar ajustes</translation>
    </message>
    <message>
        <source>The file holds no presets.</source>
        <translation>El archivo no contiene ajustes.</translation>
    </message>
    <message>
        <source>There are no user presets to export.</source>
        <translation>No hay ajustes de usuario para exportar.</translation>
    </message>
</context>
<context>
    <name>Presets</name>
    <message>
        <source>presets</source>
        <translation>preajustes</translation>
    </message>
    <message>
        <source>Presets</source>
        <translation>Ajustes preestablecidos</translation>
    </message>
    <message>
        <source>Export Preset</source>
        <translation>Exportar ajuste</translation>
    </message>
    <message>
        <source>Import Preset</source>
        <translation>Importar ajuste</translation>
    </message>
</context>
<context>
    <name>DocumentFilters</name>
    <message>
        <source>Default</source>
        <translation>Predeterminado</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Personalizado</translation>
    </message>
    <message>
        <source>Delete custom preset</source>
        <translation>Eliminar el preajuste personalizado</translation>
    </message>
    <message>
        <source>Save custom preset</source>
        <translation>Guardar el preajuste personalizado</translation>
    </message>
    <message>
        <source>Cancel save custom preset</source>
        <translation>Cancelar el guardado del preajuste</translation>
    </message>
    <message>
        <source>Preset name &quot;%1&quot; reservied</source>
        <translation>El nombre de preajuste «%1» está reservado</translation>
    </message>
    <message>
        <source>Preset name &quot;%1&quot; already exist, override ?</source>
        <translation>El preajuste «%1» ya existe. ¿Sobrescribirlo?</translation>
    </message>
    <message>
        <source>The presets file is designed for another effect</source>
        <translation>El archivo de preajustes es para otro efecto</translation>
    </message>
</context>
<context>
    <name>PresetsDialog</name>
    <message>
        <source>Select all</source>
        <translation>Seleccionar todo</translation>
    </message>
    <message>
        <source>Delete all before import</source>
        <translation>Eliminar todo antes de importar</translation>
    </message>
    <message>
        <source>If preset name already used, then</source>
        <translation>Si el nombre ya está en uso:</translation>
    </message>
    <message>
        <source>Rename And Add</source>
        <translation>Renombrar y añadir</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Reemplazar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
</context>
<context>
    <name>NewsButton</name>
    <message>
        <source>Notifications</source>
        <translation>Notificaciones</translation>
    </message>
    <message>
        <source>Notifications_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;Notificaciones&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Abre el panel de notificaciones con las últimas noticias del programa.</translation>
    </message>
</context>
<context>
    <name>GuideTool</name>
    <message>
        <source>X</source>
        <translation>X</translation>
    </message>
    <message>
        <source>Y</source>
        <translation>Y</translation>
    </message>
    <message>
        <source>New Guidelines</source>
        <translation>Nuevas guías</translation>
    </message>
</context>
<context>
    <name>NewsWidgetsContainer</name>
    <message>
        <source>No news could be fetched.</source>
        <translation>No se pudieron obtener noticias.</translation>
    </message>
</context>
<context>
    <name>ShapesLayerUIClass</name>
    <message>
        <source>Shape Fill</source>
        <translation>Rellenar forma</translation>
    </message>
    <message>
        <source>Stroke Color</source>
        <translation>Trazo</translation>
    </message>
    <message>
        <source>Font Color</source>
        <translation>Color</translation>
    </message>
    <message>
        <source>ComponentCurrentColor_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;Color&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Haga clic en el cuadro de color para abrir el cuadro de diálogo Seleccionar color.</translation>
    </message>
    <message>
        <source>Dither</source>
        <translation>Tramado</translation>
    </message>
    <message>
        <source>Align with Layer</source>
        <translation>Alineado</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>Escala</translation>
    </message>
    <message>
        <source>Intend First Line</source>
        <translation>Sangría de primera línea</translation>
    </message>
    <message>
        <source>%</source>
        <translation>%</translation>
    </message>
    <message>
        <source>MotionAngle_HINT</source>
        <translation>&lt;b&gt;&lt;font color=&quot;#18115A&quot;&gt;Ángulo&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Este parámetro define el ángulo de inclinación de la línea a lo largo de la cual el efecto se extiende por la imagen. Con los valores 0 o 180 el desenfoque es horizontal; con el valor 90, vertical.</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Ángulo</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidad</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Suavizado</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Anchura</translation>
    </message>
    <message>
        <source>Defaults</source>
        <translation>Predeterminado</translation>
    </message>
</context>
<context>
    <name>Combiners</name>
    <message>
        <source>Pass Through</source>
        <translation>Pasar</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Dissolve</source>
        <translation>Disolver</translation>
    </message>
    <message>
        <source>Darken</source>
        <translation>Oscurecer</translation>
    </message>
    <message>
        <source>Multiply</source>
        <translation>Multiplicar</translation>
    </message>
    <message>
        <source>Color Burn</source>
        <translation>Subexponer color</translation>
    </message>
    <message>
        <source>Linear Burn</source>
        <translation>Subexposición lineal</translation>
    </message>
    <message>
        <source>Darker Color</source>
        <translation>Color más oscuro</translation>
    </message>
    <message>
        <source>Lighten</source>
        <translation>Aclarar</translation>
    </message>
    <message>
        <source>Screen</source>
        <translation>Trama</translation>
    </message>
    <message>
        <source>Color Dodge</source>
        <translation>Sobreexponer color</translation>
    </message>
    <message>
        <source>Linear Dodge</source>
        <translation>Sobreexposición lineal</translation>
    </message>
    <message>
        <source>Lighter Color</source>
        <translation>Color más claro</translation>
    </message>
    <message>
        <source>Overlay</source>
        <translation>Superponer</translation>
    </message>
    <message>
        <source>Soft Light</source>
        <translation>Luz suave</translation>
    </message>
    <message>
        <source>Hard Light</source>
        <translation>Luz fuerte</translation>
    </message>
    <message>
        <source>Linear Light</source>
        <translation>Luz lineal</translation>
    </message>
    <message>
        <source>Vivid Light</source>
        <translation>Luz intensa</translation>
    </message>
    <message>
        <source>Pin Light</source>
        <translation>Luz focal</translation>
    </message>
    <message>
        <source>Hard Mix</source>
        <translation>Mezcla definida</translation>
    </message>
    <message>
        <source>Difference</source>
        <translation>Diferencia</translation>
    </message>
    <message>
        <source>Exclusion</source>
        <translation>Exclusión</translation>
    </message>
    <message>
        <source>Subtract</source>
        <translation>Restar</translation>
    </message>
    <message>
        <source>Divide</source>
        <translation>Dividir</translation>
    </message>
    <message>
        <source>Hue</source>
        <translation>Tono</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Saturación</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Color</translation>
    </message>
    <message>
        <source>Luminosity</source>
        <translation>Luminosidad</translation>
    </message>
    <message>
        <source>PassThrough_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Pasar&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Se puede elegir para un grupo. Las capas del grupo interactúan entonces entre sí y con las capas inferiores como si no estuvieran agrupadas.</translation>
    </message>
    <message>
        <source>Normal_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Normal&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La capa no interactúa con la capa inferior. Solo se fusiona a través de su opacidad.</translation>
    </message>
    <message>
        <source>Dissolve_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Disolver&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Actúa con una opacidad inferior al 100 %. Al bajar la opacidad se ocultan al azar píxeles de la capa superior.</translation>
    </message>
    <message>
        <source>Darken_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Oscurecer&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La capa superior oscurece la imagen: sus píxeles oscuros se mantienen, el blanco se vuelve transparente.</translation>
    </message>
    <message>
        <source>Multiply_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Multiplicar&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La capa superior oscurece la inferior. El blanco se vuelve transparente.</translation>
    </message>
    <message>
        <source>ColorBurn_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Subexponer color&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Aumenta el contraste fusionando los píxeles más oscuros de la capa inferior con el color de la superior. El blanco se vuelve transparente. Las sombras son más intensas que con Multiplicar.</translation>
    </message>
    <message>
        <source>LinearBurn_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Subexposición lineal&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Actúa como Subexponer color, pero de forma más suave.</translation>
    </message>
    <message>
        <source>DarkerColor_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Color más oscuro&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Muestra el más oscuro de los píxeles superior e inferior.</translation>
    </message>
    <message>
        <source>Lighten_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Aclarar&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Las zonas más claras de la capa superior sustituyen a las zonas más oscuras de abajo. El negro se vuelve transparente.</translation>
    </message>
    <message>
        <source>Screen_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Trama&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La capa superior aclara la inferior. El negro se vuelve transparente.</translation>
    </message>
    <message>
        <source>ColorDodge_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Sobreexponer color&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Aclara la imagen inferior reduciendo su contraste. El negro se vuelve transparente. El efecto es más intenso que con Trama.</translation>
    </message>
    <message>
        <source>LinearDodge_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Sobreexposición lineal&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Actúa como Sobreexponer color, pero más débil.</translation>
    </message>
    <message>
        <source>LighterColor_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Color más claro&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Muestra el más claro de los píxeles superior e inferior.</translation>
    </message>
    <message>
        <source>Overlay_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Superponer&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Combina Multiplicar y Trama según el brillo de los píxeles.</translation>
    </message>
    <message>
        <source>SoftLight_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Luz suave&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Aclara la capa inferior donde la superior es más clara que un gris al 50 % y la oscurece donde es más oscura. El gris neutro no tiene efecto.</translation>
    </message>
    <message>
        <source>HardLight_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Luz fuerte&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Multiplicar por debajo del gris neutro, Trama por encima. Da más contraste que Luz suave.</translation>
    </message>
    <message>
        <source>LinearLight_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Luz lineal&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Aclara u oscurece mediante el brillo, según la capa superior sea más clara o más oscura que un gris al 50 %.</translation>
    </message>
    <message>
        <source>VividLight_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Luz intensa&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Oscurece o aclara mediante el contraste, según la capa superior sea más oscura o más clara que un gris al 50 %.</translation>
    </message>
    <message>
        <source>PinLight_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Luz focal&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Sustituye los píxeles inferiores más oscuros donde la capa superior es más clara que un gris al 50 %, y los más claros donde es más oscura.</translation>
    </message>
    <message>
        <source>HardMix_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Mezcla definida&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cada canal pasa a 0 o 255 según la suma de los dos valores, lo que da un resultado posterizado.</translation>
    </message>
    <message>
        <source>Difference_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Diferencia&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Muestra la diferencia tonal de las capas. El blanco invierte la capa inferior, el negro la deja sin cambios.</translation>
    </message>
    <message>
        <source>Exclusion_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Exclusión&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Como Diferencia, con menos contraste. Los tonos medios se vuelven grises.</translation>
    </message>
    <message>
        <source>Subtract_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Restar&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La diferencia de los valores. Un resultado negativo da negro.</translation>
    </message>
    <message>
        <source>Divide_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Dividir&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Los valores de la capa inferior divididos por los de la superior. Una capa aplicada sobre su propia copia se vuelve blanca.</translation>
    </message>
    <message>
        <source>Hue_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Tono&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;El resultado tiene el brillo y la saturación de la capa inferior y el tono de la superior.</translation>
    </message>
    <message>
        <source>Saturation_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Saturación&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;El resultado tiene el brillo y el tono de la capa inferior y la saturación de la superior.</translation>
    </message>
    <message>
        <source>Color_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Color&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;El resultado tiene el brillo de la capa inferior y el tono y la saturación de la superior. Útil para virar una imagen.</translation>
    </message>
    <message>
        <source>Luminosity_HINT</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Luminosidad&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;El resultado tiene el tono y la saturación de la capa inferior y el brillo de la superior.</translation>
    </message>
</context>
<context>
    <name>CombinerUIClass</name>
    <message>
        <source>General</source>
        <translation>General</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Modo de fusión</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidad</translation>
    </message>
    <message>
        <source>Channels</source>
        <translation>Canales</translation>
    </message>
    <message>
        <source>Blend If</source>
        <translation>Fusionar por brillo</translation>
    </message>
    <message>
        <source>This Layer</source>
        <translation>Esta capa</translation>
    </message>
    <message>
        <source>Underlying Layer</source>
        <translation>Capa subyacente</translation>
    </message>
</context>
</TS>
