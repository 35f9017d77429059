<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt" sourcelanguage="en">
<context>
    <name>Vexlor</name>
    <message>
        <source>Enhance image...</source>
        <translation>Processando a imagem...</translation>
    </message>
    <message>
        <source>Fast enhance image...</source>
        <translation>Processando a imagem...</translation>
    </message>
    <message>
        <source>Correction image...</source>
        <translation>Processando a imagem...</translation>
    </message>
</context>
<context>
    <name>OptionsUIClass</name>
    <message>
        <source>Preferences</source>
        <translation>Preferências</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Idioma</translation>
    </message>
    <message>
        <source>Interface Scale</source>
        <translation>Escala da interface</translation>
    </message>
    <message>
        <source>Interface Theme</source>
        <translation>Tema da interface</translation>
    </message>
    <message>
        <source>Init zoom:</source>
        <translation>Zoom inicial</translation>
    </message>
    <message>
        <source>Fit to view</source>
        <translation>Ajustar à visualização</translation>
    </message>
    <message>
        <source>100%</source>
        <translation>100%</translation>
    </message>
    <message>
        <source>Preview window size (pixels)</source>
        <translation>Tamanho da janela de visualização (pixels)</translation>
    </message>
    <message>
        <source>Recent Files</source>
        <translation>Arquivos recentes</translation>
    </message>
    <message>
        <source>Hints Panel</source>
        <translation>Dicas</translation>
    </message>
    <message>
        <source>Lock the Control Panel</source>
        <translation>Bloquear o painel de controle</translation>
    </message>
    <message>
        <source>Use GPU</source>
        <translation>Usar a GPU</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Padrão</translation>
    </message>
    <message>
        <source>Under Settings Panel</source>
        <translation>Abaixo do painel de configurações</translation>
    </message>
    <message>
        <source>Under Image Window</source>
        <translation>Abaixo da janela da imagem</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Ocultar</translation>
    </message>
</context>
<context>
    <name>Vexlor</name>
    <message>
        <source>Vexlor preset</source>
        <translation>Predefinição Vexlor</translation>
    </message>
</context>
<context>
    <name>PluginUIClass</name>
    <message>
        <source>Vexlor</source>
        <translation>Melhorar detalhes</translation>
    </message>
    <message>
        <source>Prepress</source>
        <translation>Pré-impressão</translation>
    </message>
    <message>
        <source>Smart Correction</source>
        <translation>Correção de tons</translation>
    </message>
</context>
<context>
    <name>VexlorBase</name>
    <message>
        <source>Preview Size</source>
        <translation>Pré-visualização</translation>
    </message>
    <message>
        <source>Fast</source>
        <translation>Rápido</translation>
    </message>
    <message>
        <source>Full</source>
        <translation>HQ</translation>
    </message>
    <message>
        <source>PreviewSize_HINT</source>
        <translation>Tamanho da pré-visualização: quanto a imagem é reduzida durante o ajuste. Aplicar calcula sempre o tamanho total.</translation>
    </message>
    <message>
        <source>PreviewSize 1/8_HINT</source>
        <translation>Pré-visualização a um oitavo do tamanho: a mais rápida.</translation>
    </message>
    <message>
        <source>PreviewSize 1/4_HINT</source>
        <translation>Pré-visualização a um quarto do tamanho.</translation>
    </message>
    <message>
        <source>PreviewSize 1/2_HINT</source>
        <translation>Pré-visualização a metade do tamanho.</translation>
    </message>
    <message>
        <source>PreviewSize 1:1_HINT</source>
        <translation>Pré-visualização em tamanho total: o resultado exato, a mais lenta.</translation>
    </message>
    <message>
        <source>button preset list TEXT hint</source>
        <translation>&lt;b&gt;&lt;span style="color:#18115A"&gt;Predefinições&lt;/span&gt;&lt;/b&gt;&lt;br&gt;Escolha uma predefinição; as suas definições substituem as atuais.</translation>
    </message>
</context>
<context>
    <name>VexlorFLParams</name>
    <message>
        <source>Form</source>
        <translation>Formulário</translation>
    </message>
    <message>
        <source>Discretization</source>
        <translation>Discretização</translation>
    </message>
    <message>
        <source>Lowlights</source>
        <translation>Sombras</translation>
    </message>
    <message>
        <source>Highlights</source>
        <translation>Realces</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Saturação</translation>
    </message>
    <message>
        <source>Details Coarse</source>
        <translation>Contraste do gradiente</translation>
    </message>
    <message>
        <source>Details Fine</source>
        <translation>Nível de detalhe</translation>
    </message>
    <message>
        <source>Blur</source>
        <translation>Limiar</translation>
    </message>
    <message>
        <source>Dark Detail</source>
        <translation>Luminosidade</translation>
    </message>
    <message>
        <source>Light Detail</source>
        <translation>Detalhe claro</translation>
    </message>
    <message>
        <source>Denoise</source>
        <translation>Reduzir ruído</translation>
    </message>
    <message>
        <source>Discretization_HINT</source>
        <translation>Número de níveis de brilho do filtro de detalhe.</translation>
    </message>
    <message>
        <source>Lowlights_FL_HINT</source>
        <translation>Quanto dos tons mais escuros é cortado ao esticar o resultado.</translation>
    </message>
    <message>
        <source>Highlights_FL_HINT</source>
        <translation>Quanto dos tons mais claros é cortado ao esticar o resultado.</translation>
    </message>
    <message>
        <source>Saturation_FL_HINT</source>
        <translation>Saturação de cor do resultado.</translation>
    </message>
    <message>
        <source>DetailsCoarse_HINT</source>
        <translation>Intensidade das estruturas grandes e dos gradientes.</translation>
    </message>
    <message>
        <source>DetailsFine_HINT</source>
        <translation>Intensidade do detalhe fino e da textura.</translation>
    </message>
    <message>
        <source>BlurSigma_HINT</source>
        <translation>Contraste abaixo do qual as diferenças contam como detalhe.</translation>
    </message>
    <message>
        <source>DarkDetail_HINT</source>
        <translation>Clareia os tons mais escuros do resultado.</translation>
    </message>
    <message>
        <source>LightDetail_HINT</source>
        <translation>Extremo superior dos tons do resultado.</translation>
    </message>
    <message>
        <source>Denoise_HINT</source>
        <translation>Reduz o ruído antes de realçar o detalhe.</translation>
    </message>
</context>
<context>
    <name>UndoRedo</name>
    <message>
        <source>VexlorFastLaplace</source>
        <translation>Melhorar detalhes</translation>
    </message>
</context>
<context>
    <name>DocumentFilters</name>
    <message>
        <source>Work Space not defined</source>
        <translation>Área de trabalho não definida</translation>
    </message>
    <message>
        <source>Work Space in transaction</source>
        <translation>Área de trabalho numa transação</translation>
    </message>
    <message>
        <source>No layer selected</source>
        <translation>Nenhuma camada selecionada</translation>
    </message>
    <message>
        <source>More than one layer selected</source>
        <translation>Mais de uma camada selecionada</translation>
    </message>
    <message>
        <source>Layer data has non-raster type</source>
        <translation>Os dados da camada não são raster</translation>
    </message>
    <message>
        <source>Layer inaccessible</source>
        <translation>Camada inacessível</translation>
    </message>
    <message>
        <source>All layer data locked</source>
        <translation>Todos os dados da camada estão bloqueados</translation>
    </message>
    <message>
        <source>VexlorFL_HINT</source>
        <translation>Realça o detalhe local da imagem com uma pirâmide laplaciana.</translation>
    </message>
</context>
</TS>
